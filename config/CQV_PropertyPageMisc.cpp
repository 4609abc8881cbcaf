/*
 * The constructor ties one stored flag to one check box and loads it; the message map sends clicks
 * to the base handler, and the dialog exchange copies the flag either way.
 */
#include "config/CQV_PropertyPageMisc.h"

#include "config/ConfigIds.h"

CQV_PropertyPageMisc::CQV_PropertyPageMisc() : CQV_SettingsPage(IDD_PAGE_MISC, "MISC", 0) {
    Bind(0, Stored::Flag, &m_nFlag);
    BindCheck(IDC_MISC_ENABLE, &m_nFlag);
    Load();
}

const MessageMap* CQV_PropertyPageMisc::GetMessageMap() const {
    static const MessageMap map{
        CQV_SettingsPage::GetMessageMap(),
        {OnCommandRange<&CQV_PropertyPageMisc::OnCheckBox>(IDC_MISC_ENABLE, IDC_MISC_ENABLE)}};
    return &map;
}

void CQV_PropertyPageMisc::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, static_cast<int>(IDC_MISC_ENABLE), m_nFlag);
}
