#pragma once
// An error-action page: one or two groups, each an "Enable" box over an "Error Action" group
// (alarm output, lamp output, buzzer, popup message with its text, and where the item may shut
// the computer down, "OS Shutdown"). The group's members load, save and compare by access
// number; its controls are enabled by fixed rules:
//   mode 0 (2 for a second group: 1) after "Enable": everything but "Enable" follows the flag;
//     with "OS Shutdown" on, "Buzzer", "PopupMessage" and the text stay disabled.
//   mode 2 (3) after "OS Shutdown" or "PopupMessage": "Buzzer" and "PopupMessage" are usable
//     unless "OS Shutdown" is on; the text exactly when the popup is on as well.
// Showing the page applies the rules, so the controls always match the members.
#include "config/CQV_SettingsPage.h"
#include "config/ConfigIds.h"

#include <initializer_list>

class CQV_ActionPage : public CQV_SettingsPage {
public:
    static constexpr int kPopupChars = 50;

    // The members of one group and the first access number of its values ("Flag" ... "Shutdown"
    // at first + 0, 2, 3, 4, 5, 6, 7; "Event" at 1 for the first group only).
    struct Group {
        ActionGroupIds ids;
        int* flag;
        int* alarm;
        int* led;
        int* buzzer;
        int* message;
        int* shutdown; // null without "OS Shutdown"
        CString* popedit;
    };

    void UpdateControls(int nMode) override;

    int m_nAlarm = 0;
    int m_nBuzzer = 0;
    int m_nShutdown = 0; // the Backlight page keeps it, unused
    int m_nLed = 0;
    int m_nMessage = 0;
    int m_nFlag = 0;
    CString m_strPopedit;

protected:
    // The first group is the page's own members; BindGroup adds it and any second one.
    CQV_ActionPage(UINT nIDTemplate, const char* key, int nLastAccess, const ActionGroupIds& ids);
    Group FirstGroup(const ActionGroupIds& ids);
    // Binds the group's values from access number `first` on and its controls for modes.
    void BindGroup(const Group& group, int first);

    // The message map of a page made of these groups: their boxes' clicks, their texts' changes
    // and WM_SHOWWINDOW.
    MessageMap GroupMap(std::initializer_list<ActionGroupIds> groups) const;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnShowWindow(BOOL bShow, UINT nStatus);
    // The rules of mode 0 and mode 2 for one group.
    virtual void EnableRule(const Group& group);
    virtual void ActionRule(const Group& group);

    std::vector<Group> m_groups;
};
