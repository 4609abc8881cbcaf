/*
 * Runs the SMART page; on an unsupported system it clears the flag before the base OnInitDialog
 * runs.
 */
#include "config/CQV_PropertyPageSMART.h"

#include "platform/Version.h"
#include "settings/CQV_Registry.h"

#include <cstring>

CQV_PropertyPageSMART::CQV_PropertyPageSMART() : CQV_ActionPage(IDD_PAGE_SMART, "SMART", 8, kSmartIds) {
    // Bound before Load and without a member, as the page only carries these two values through.
    Bind(7, Stored::Kept);
    Bind(8, Stored::Kept);
    Load();
}

const MessageMap* CQV_PropertyPageSMART::GetMessageMap() const {
    static const MessageMap map = GroupMap({kSmartIds});
    return &map;
}

BOOL CQV_PropertyPageSMART::OnInitDialog() {
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    const bool known = GetVersionEx(&version) != FALSE;
    // A failed version query counts as unsupported; on NT, 3.51 is refused and 4.0 passes.
    if (!known || version.dwPlatformId != VER_PLATFORM_WIN32_NT || version.dwMajorVersion < 4) {
        CQV_Registry reg(m_strKey);
        if (reg.GetRegFlag(m_strKey) == 0 && std::strcmp(reg.m_szRegBuff, "0") != 0) {
            std::strcpy(reg.m_szRegBuff, "0");
            reg.Write();
        }
        m_nFlag = 0;
        if (CWnd* enable = GetDlgItem(static_cast<int>(kSmartIds.enable)))
            enable->EnableWindow(FALSE);
    }
    CQV_ActionPage::OnInitDialog();
    return TRUE;
}
