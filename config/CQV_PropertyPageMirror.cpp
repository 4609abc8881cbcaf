/*
 * Edits the mirror's error actions and, on NT 4, a turn-off time picked from a list. Much depends
 * on m_bDriverPresent, which the constructor leaves at 0 and the sheet may set before the window
 * exists. OnInitDialog reads it to clear the stored flag and disable the controls, and EnableRule
 * reads it again whenever the rules are applied. FillTurnoffList builds the table whose rows
 * OnTurnoffChange later looks up by list position.
 */
#include "config/CQV_PropertyPageMirror.h"

#include "platform/Registry.h"
#include "platform/Version.h"
#include "settings/CQV_Registry.h"

#include <cstring>

namespace {
constexpr const char* kPolicies = "SOFTWARE\\QV3820\\MIRROR\\Policies";
} // namespace

CQV_PropertyPageMirror::CQV_PropertyPageMirror() : CQV_ActionPage(IDD_PAGE_MIRROR, "MIRROR", 7, kMirrorIds) {
    // Bound ahead of Load, so that the load covers access number 7 too.
    Bind(7, Stored::Unsigned, &m_dwTurnoff);
    Load();
    m_bDriverPresent = 0;
}

CQV_PropertyPageMirror::~CQV_PropertyPageMirror() = default;

void CQV_PropertyPageMirror::ClearAfterFailedLoad() {
    CQV_ActionPage::ClearAfterFailedLoad();
    m_dwTurnoff = 0;
}

const MessageMap* CQV_PropertyPageMirror::GetMessageMap() const {
    static const MessageMap map = [this] {
        MessageMap m = GroupMap({kMirrorIds});
        m.entries.push_back(
            OnControl<&CQV_PropertyPageMirror::OnTurnoffChange>(CBN_SELCHANGE, IDC_MIRROR_TURNOFF));
        return m;
    }();
    return &map;
}

BOOL CQV_PropertyPageMirror::OnInitDialog() {
    // Without the mirror driver its monitoring is off, in the store at once.
    if (!m_bDriverPresent) {
        CQV_Registry reg(m_strKey);
        // GetRegFlag leaves the value in m_szRegBuff and Write stores that same buffer, so one
        // object serves both; a failed read or a value other than "1" leaves the store alone.
        if (reg.GetRegFlag(m_strKey) == 0 && std::strcmp(reg.m_szRegBuff, "1") == 0) {
            std::strcpy(reg.m_szRegBuff, "0");
            reg.Write();
            m_nFlag = 0;
        }
    }
    CQV_ActionPage::OnInitDialog();

    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    const bool nt4 = GetVersionEx(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
                     version.dwMajorVersion == 4;
    // FillTurnoffList runs only on NT 4; when it returns 0 there, the list and its label are
    // hidden as well.
    if (!nt4 || !FillTurnoffList()) {
        GetDlgItem(static_cast<int>(IDC_MIRROR_TURNOFF))->ShowWindow(SW_HIDE);
        GetDlgItem(static_cast<int>(IDC_MIRROR_TURNOFF_LABEL))->ShowWindow(SW_HIDE);
    }
    if (m_bDriverPresent)
        return TRUE;
    for (UINT id : {kMirrorIds.enable, kMirrorIds.group, kMirrorIds.alarm, kMirrorIds.buzzer, kMirrorIds.lamp,
                    kMirrorIds.popup, kMirrorIds.edit})
        GetDlgItem(static_cast<int>(id))->EnableWindow(FALSE);
    GetDlgItem(static_cast<int>(IDC_MIRROR_TURNOFF_LABEL))->ShowWindow(SW_HIDE);
    GetDlgItem(static_cast<int>(IDC_MIRROR_TURNOFF))->ShowWindow(SW_HIDE);
    return TRUE;
}

int CQV_PropertyPageMirror::FillTurnoffList() {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kPolicies, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD count = 0;
    const LONG status = RegQueryInfoKey(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || count == 0)
        return 0;

    auto table = std::make_unique<TurnoffEntry[]>(count);
    // Subkeys are opened by number, not by enumeration: a count of 3 reads Policies\00, 01 and 02.
    // One unreadable entry returns 0 and drops the local table, so the members never hold a partly
    // filled one.
    for (DWORD i = 0; i < count; ++i) {
        CString sub;
        sub.Format("\\%s\\%02u", "Policies", static_cast<unsigned>(i));
        CQV_Registry entry(m_strKey + sub);
        if (entry.GetRegTurnoffEntry(table[i].label, &table[i].time, sizeof table[i].label) != 0)
            return 0;
    }
    m_pTurnoffTable = std::move(table);
    m_nTurnoffEntries = static_cast<int>(count);

    auto* list = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(IDC_MIRROR_TURNOFF)));
    for (int i = 0; i < m_nTurnoffEntries; ++i) {
        const int at = list->AddString(m_pTurnoffTable[i].label);
        // Without a matching time nothing is selected here and m_dwTurnoff keeps its value.
        if (m_pTurnoffTable[i].time == m_dwTurnoff)
            list->SetCurSel(at);
    }
    return 1;
}

void CQV_PropertyPageMirror::OnTurnoffChange() {
    auto* list = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(IDC_MIRROR_TURNOFF)));
    const int selected = list->GetCurSel();
    // GetCurSel gives a negative index when nothing is selected; the list must keep the table's
    // order for this lookup.
    if (selected >= 0 && selected < m_nTurnoffEntries)
        m_dwTurnoff = static_cast<DWORD>(m_pTurnoffTable[selected].time);
}

void CQV_PropertyPageMirror::EnableRule(const Group& group) {
    if (!m_bDriverPresent) {
        m_nFlag = 0; // so that the next save writes "0"
        for (UINT id : {kMirrorIds.enable, kMirrorIds.alarm, kMirrorIds.lamp, kMirrorIds.buzzer,
                        kMirrorIds.popup, kMirrorIds.group, kMirrorIds.edit})
            GetDlgItem(static_cast<int>(id))->EnableWindow(FALSE);
        return;
    }
    GetDlgItem(static_cast<int>(kMirrorIds.enable))->EnableWindow(TRUE);
    CQV_ActionPage::EnableRule(group);
}
