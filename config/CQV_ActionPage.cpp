/*
 * Runs an error-action page from a list of groups, each pairing control ids with pointers to the
 * members that hold their values. The constructor adds the page's own group, and a derived
 * constructor may add a second. BindGroup ties the members to stored values and to controls; the
 * data exchange, the enabling rules and the show handler then work through the same pointers. The
 * rules read members, not controls, so a member must be up to date before its rule runs.
 */
#include "config/CQV_ActionPage.h"

namespace {

// Id 0 and controls the page does not have are skipped, so the rules can name the shutdown box on
// pages without one.
void Enable(CWnd& page, UINT id, bool on) {
    if (id)
        if (CWnd* c = page.GetDlgItem(static_cast<int>(id)))
            c->EnableWindow(on ? TRUE : FALSE);
}

} // namespace

CQV_ActionPage::CQV_ActionPage(UINT nIDTemplate, const char* key, int nLastAccess, const ActionGroupIds& ids)
    : CQV_SettingsPage(nIDTemplate, key, nLastAccess) {
    BindGroup(FirstGroup(ids), 0);
    Bind(1, Stored::Event);
}

CQV_ActionPage::Group CQV_ActionPage::FirstGroup(const ActionGroupIds& ids) {
    return {ids,
            &m_nFlag,
            &m_nAlarm,
            &m_nLed,
            &m_nBuzzer,
            &m_nMessage,
            ids.shutdown ? &m_nShutdown : nullptr,
            &m_strPopedit};
}

void CQV_ActionPage::BindGroup(const Group& g, int first) {
    const int n = static_cast<int>(m_groups.size()); // 0 or 1: the modes of this group
    m_groups.push_back(g);
    // The first group's actions follow "Event" (1); a second group's follow its "Flag2" directly.
    const int actions = first == 0 ? 2 : first + 1;
    // For first = 0 the alarm is number 2, the text 6 and the shutdown flag 7; for first = 9 they
    // are 10, 14 and 15.
    Bind(first, Stored::Flag, g.flag);
    Bind(actions + 0, Stored::Flag, g.alarm);
    Bind(actions + 1, Stored::Flag, g.led);
    Bind(actions + 2, Stored::Flag, g.buzzer);
    Bind(actions + 3, Stored::Flag, g.message);
    Bind(actions + 4, Stored::Text, g.popedit);
    if (g.shutdown)
        Bind(actions + 5, Stored::Flag, g.shutdown);
    // "Enable" gets mode n, while popup and shutdown get n + 2. Alarm and lamp get no mode,
    // because no other control depends on them.
    BindCheck(g.ids.enable, g.flag, n);
    BindCheck(g.ids.alarm, g.alarm);
    BindCheck(g.ids.lamp, g.led);
    BindCheck(g.ids.buzzer, g.buzzer);
    BindCheck(g.ids.popup, g.message, n + 2);
    if (g.shutdown)
        BindCheck(g.ids.shutdown, g.shutdown, n + 2);
    BindText(g.ids.edit, g.popedit);
}

MessageMap CQV_ActionPage::GroupMap(std::initializer_list<ActionGroupIds> groups) const {
    // The qualified call matters: an unqualified one would be virtual and re-enter the derived
    // override, which is still initializing its static map with this result.
    MessageMap map{CQV_SettingsPage::GetMessageMap(), {}};
    for (const ActionGroupIds& ids : groups) {
        for (UINT id : {ids.enable, ids.alarm, ids.lamp, ids.buzzer, ids.popup, ids.shutdown})
            if (id)
                map.entries.push_back(OnCommandRange<&CQV_ActionPage::OnCheckBox>(id, id));
        map.entries.push_back(OnControlRange<&CQV_ActionPage::OnTextChange>(EN_CHANGE, ids.edit, ids.edit));
    }
    map.entries.push_back(On<WM_SHOWWINDOW, &CQV_ActionPage::OnShowWindow>());
    return map;
}

void CQV_ActionPage::DoDataExchange(CDataExchange* pDX) {
    CQV_SettingsPage::DoDataExchange(pDX);
    for (const Group& g : m_groups) {
        DDX_Check(pDX, static_cast<int>(g.ids.alarm), *g.alarm);
        DDX_Check(pDX, static_cast<int>(g.ids.lamp), *g.led);
        DDX_Check(pDX, static_cast<int>(g.ids.buzzer), *g.buzzer);
        DDX_Check(pDX, static_cast<int>(g.ids.popup), *g.message);
        if (g.shutdown)
            DDX_Check(pDX, static_cast<int>(g.ids.shutdown), *g.shutdown);
        DDX_Check(pDX, static_cast<int>(g.ids.enable), *g.flag);
        DDX_Text(pDX, static_cast<int>(g.ids.edit), *g.popedit);
        // Checked after the transfer, so the limit applies to the text just taken from the box.
        DDV_MaxChars(pDX, *g.popedit, kPopupChars);
    }
}

void CQV_ActionPage::UpdateControls(int nMode) {
    // The remainder picks the group and the half picks the rule: mode 3 is group 1 with
    // ActionRule. A negative mode gives a meaningless index here, but the next test rejects it
    // before use, as it does modes 1 and 3 on a page with one group.
    const size_t group = static_cast<size_t>(nMode % 2);
    if (nMode < 0 || nMode > 3 || group >= m_groups.size())
        return;
    if (nMode < 2)
        EnableRule(m_groups[group]);
    else
        ActionRule(m_groups[group]);
}

void CQV_ActionPage::EnableRule(const Group& g) {
    const bool on = *g.flag != 0;
    const bool shut = g.shutdown && *g.shutdown == 1;
    for (UINT id : {g.ids.group, g.ids.alarm, g.ids.lamp, g.ids.shutdown})
        Enable(*this, id, on);
    Enable(*this, g.ids.buzzer, on && !shut);
    Enable(*this, g.ids.popup, on && !shut);
    Enable(*this, g.ids.edit, on && !shut && *g.message != 0);
}

// Leaves alarm and lamp as they are, since neither the popup nor the shutdown box affects them.
void CQV_ActionPage::ActionRule(const Group& g) {
    const bool shut = g.shutdown && *g.shutdown == 1;
    Enable(*this, g.ids.buzzer, !shut);
    Enable(*this, g.ids.popup, !shut);
    Enable(*this, g.ids.edit, !shut && *g.message != 0);
}

void CQV_ActionPage::OnShowWindow(BOOL bShow, UINT nStatus) {
    CPropertyPage::OnShowWindow(bShow, nStatus);
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const Group& g = m_groups[i];
        const int n = static_cast<int>(i);
        // The group's index doubles as its mode. With the flag and popup on and shutdown off, both
        // rules would enable everything, so neither is called.
        if (*g.flag == 0)
            UpdateControls(n);
        else if ((g.shutdown && *g.shutdown == 1) || *g.message == 0)
            UpdateControls(n + 2);
    }
}
