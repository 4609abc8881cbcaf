// The enabling rules of the error-action pages as the operator meets them: shown, clicked, in
// the running sheet. Also the popup text's 50 characters and the SMART page's system check.
#include "ConfigFixture.h"

#include "config/CQV_PropertyPageInput.h"
#include "config/CQV_PropertyPageLight.h"
#include "config/CQV_PropertyPageMisc.h"
#include "config/CQV_PropertyPageSMART.h"
#include "config/CQV_PropertyPageTemp.h"
#include "config/CQV_PropertyPageVolt.h"
#include "platform/window/ModalScript.h"

#include <cstdlib>

using namespace qv::test;

namespace {

// Enabled states of one group's controls, in the order enable, group, alarm, lamp, buzzer,
// popup, shutdown, edit; '1' enabled, '0' disabled, '-' the page has no such control.
std::string States(CWnd& page, const ActionGroupIds& ids) {
    std::string s;
    for (UINT id :
         {ids.enable, ids.group, ids.alarm, ids.lamp, ids.buzzer, ids.popup, ids.shutdown, ids.edit}) {
        // An id of 0 in the group means the page lacks that control; it gives '-' without a
        // look-up.
        CWnd* c = id ? page.GetDlgItem(static_cast<int>(id)) : nullptr;
        s += !c ? '-' : c->IsWindowEnabled() ? '1' : '0';
    }
    return s;
}

} // namespace

class RulesTest : public ConfigTest {
protected:
    // Runs the sheet made after the test's settings.
    void Run(const std::function<void(CQV_PropertySheet&)>& steps) {
        // The sheet lives only inside this call, so a test copies out what it wants to check
        // later.
        CQV_PropertySheet sheet;
        RunSheet(sheet, [&] { steps(sheet); });
    }
};

TEST_F(RulesTest, VoltageFollowsEnableShutdownAndPopup) {
    // Both are on, so shutdown can be seen to overrule the popup: the popup stays marked but
    // disabled, and unticking shutdown brings it and its text back.
    SetSetting("VOLT", "Shutdown", "1");
    SetSetting("VOLT", "Message", "1");
    Run([&](CQV_PropertySheet& sheet) {
        auto& page = Show(sheet, sheet.m_pPageVolt);
        EXPECT_EQ(States(page, kVoltIds), "11110010"); // shutdown: no buzzer, popup, text
        Click(page, kVoltIds.shutdown);
        EXPECT_EQ(States(page, kVoltIds), "11111111");
        Click(page, kVoltIds.popup); // popup off: its text too
        EXPECT_EQ(States(page, kVoltIds), "11111110");
        Click(page, kVoltIds.enable);
        EXPECT_EQ(States(page, kVoltIds), "10000000");
        EXPECT_TRUE(Checked(page, kVoltIds.alarm)); // the marks stay
        Click(page, kVoltIds.enable);
        // The popup was unticked before the group was switched off, so its text stays disabled
        // when the group returns.
        EXPECT_EQ(States(page, kVoltIds), "11111110");
        Click(sheet, IDC_SHEET_OK);
    });
    EXPECT_EQ(GetSetting("VOLT", "Shutdown"), "0");
    EXPECT_EQ(GetSetting("VOLT", "Message"), "0");
    EXPECT_EQ(GetSetting("VOLT", "Flag"), "1");
}

TEST_F(RulesTest, DisabledGroupIsStillSavedWhole) {
    Run([&](CQV_PropertySheet& sheet) {
        auto& page = Show(sheet, sheet.m_pPageVolt);
        // One click marks the buzzer, which is off by default; its "1" must reach the store
        // although the group is disabled when OK is clicked.
        Click(page, kVoltIds.buzzer);
        Click(page, kVoltIds.enable);
        EXPECT_EQ(States(page, kVoltIds), "10000000");
        Click(sheet, IDC_SHEET_OK);
    });
    EXPECT_EQ(GetSetting("VOLT", "Flag"), "0");
    EXPECT_EQ(GetSetting("VOLT", "Buzzer"), "1");
}

TEST_F(RulesTest, UniversalInputGroupsAreIndependent) {
    SetSetting("INPUT", "Flag2", "0");
    Run([&](CQV_PropertySheet& sheet) {
        auto& page = Show(sheet, sheet.m_pPageInput);
        EXPECT_EQ(States(page, kInput0Ids), "11111110");
        EXPECT_EQ(States(page, kInput1Ids), "10000000");
        // Switching the first group off leaves the second as it was, and the clicks on the second
        // below leave the first off.
        Click(page, kInput0Ids.enable);
        EXPECT_EQ(States(page, kInput0Ids), "10000000");
        EXPECT_EQ(States(page, kInput1Ids), "10000000");
        Click(page, kInput1Ids.enable);
        Click(page, kInput1Ids.shutdown);
        EXPECT_EQ(States(page, kInput1Ids), "11110010");
        EXPECT_EQ(States(page, kInput0Ids), "10000000");
        Click(sheet, IDC_SHEET_OK);
    });
    EXPECT_EQ(GetSetting("INPUT", "Flag"), "0");
    EXPECT_EQ(GetSetting("INPUT", "Flag2"), "1");
    EXPECT_EQ(GetSetting("INPUT", "Shutdown2"), "1");
    EXPECT_EQ(GetSetting("INPUT", "Shutdown"), "0");
}

TEST_F(RulesTest, BacklightHasNoShutdown) {
    SetSetting("LIGHT", "Message", "0");
    Run([&](CQV_PropertySheet& sheet) {
        auto& page = Show(sheet, sheet.m_pPageLight);
        // The seventh place is '-' for the absent shutdown; the text is disabled because the popup
        // is off.
        EXPECT_EQ(States(page, kLightIds), "111111-0");
        Click(page, kLightIds.popup);
        EXPECT_EQ(States(page, kLightIds), "111111-1");
        Click(page, kLightIds.enable);
        EXPECT_EQ(States(page, kLightIds), "100000-0");
    });
}

TEST_F(RulesTest, PopupTextTakesFiftyCharactersFromTheKeyboard) {
    const std::string fifty(50, 'A');
    // This text has 56 characters. The limit holds for typing only, so a longer stored text is
    // shown and saved whole.
    const std::string sixty = "Stored with qvreg: longer than the box lets anyone type!";
    // The popup must be on, or its text box would be disabled and take no focus.
    SetSetting("VOLT", "Message", "1");
    SetSetting("TEMP", "Message", "1");
    SetSetting("TEMP", "Popedit", sixty.c_str());
    std::string typed, kept;
    Run([&](CQV_PropertySheet& sheet) {
        auto& volt = Show(sheet, sheet.m_pPageVolt);
        // Starting from 49 characters, 'A' makes 50 and 'B' is refused.
        volt.SetDlgItemText(static_cast<int>(kVoltIds.edit), std::string(49, 'A').c_str());
        volt.GetDlgItem(static_cast<int>(kVoltIds.edit))->SetFocus();
        qv::window::PressKey(sheet, 'A');
        qv::window::PressKey(sheet, 'B'); // the 51st
        // Taken before OK: the member already follows the typing.
        typed = sheet.m_pPageVolt->m_strPopedit.str();
        auto& temp = Show(sheet, sheet.m_pPageTemp);
        kept = Text(temp, kTempIds.edit);
        Click(sheet, IDC_SHEET_OK);
    });
    EXPECT_EQ(typed, fifty);
    EXPECT_EQ(kept, sixty);
    EXPECT_EQ(GetSetting("VOLT", "Popedit"), fifty);
    EXPECT_EQ(GetSetting("TEMP", "Popedit"), sixty);
}

TEST_F(RulesTest, RemoteResetToggledOnceAsksToggledTwiceDoesNot) {
    // Each round makes a new sheet from the stored "1". One click leaves the box different from
    // the store, so Cancel asks; a second click restores it and Cancel closes without a question.
    for (int clicks : {1, 2}) {
        CQV_PropertySheet sheet;
        std::shared_ptr<BoxSeen> seen;
        RunSheet(sheet, [&] {
            auto& page = Show(sheet, sheet.m_pPageMisc);
            for (int i = 0; i < clicks; ++i)
                Click(page, IDC_MISC_ENABLE);
            // Must be queued before Cancel, which opens the box from inside the click. After two
            // clicks no box takes this answer, hence the clearing below.
            seen = AnswerNextBox(5501);
            Click(sheet, IDC_SHEET_CANCEL);
        });
        EXPECT_EQ(seen->shown, clicks == 1) << clicks;
        qv::window::ClearModalScripts();
    }
    // Button 5501 discards the change: the store still holds "1".
    EXPECT_EQ(GetSetting("MISC", "Flag"), "1");
}

// SMART needs the NT family from version 4 on: elsewhere the first display switches it off.
struct SystemCase {
    // Family, major and minor version: the 2 of "2.4.0" is the NT family, the 1 of "1.4.10" is
    // not.
    const char* version;
    bool smart;
};
// What the case sets, as its test's name, instead of its bytes (a pointer, new every build).
void PrintTo(const SystemCase& c, std::ostream* os) {
    *os << "version " << c.version;
}

class SmartSystemTest : public RulesTest, public ::testing::WithParamInterface<SystemCase> {};

TEST_P(SmartSystemTest, ElsewhereTheFlagIsSwitchedOffAtFirstDisplay) {
    const SystemCase& c = GetParam();
    ::setenv("QV_OSVERSION", c.version, 1);
    bool enableUsable = false, enableChecked = false;
    std::optional<std::string> flagWhileShown;
    Run([&](CQV_PropertySheet& sheet) {
        auto& page = Show(sheet, sheet.m_pPageSmart);
        enableUsable = Enabled(page, kSmartIds.enable);
        enableChecked = Checked(page, kSmartIds.enable);
        // Read with the sheet still open, to show that the page writes the flag at display and not
        // on closing.
        flagWhileShown = GetSetting("SMART", "Flag");
        Click(sheet, IDC_SHEET_CANCEL);
    });
    ::unsetenv("QV_OSVERSION");
    EXPECT_EQ(enableUsable, c.smart);
    EXPECT_EQ(enableChecked, c.smart);
    EXPECT_EQ(flagWhileShown, c.smart ? "1" : "0");
    EXPECT_EQ(GetSetting("SMART", "Flag"), c.smart ? "1" : "0"); // also after Cancel
}

// "2.4.0" is the lowest version here that keeps the flag; "2.3.51" is too early, and a text that
// is no version counts as unsupported.
INSTANTIATE_TEST_SUITE_P(Systems, SmartSystemTest,
                         ::testing::Values(SystemCase{"2.5.1", true}, SystemCase{"2.4.0", true},
                                           SystemCase{"2.3.51", false}, SystemCase{"1.4.10", false},
                                           SystemCase{"bad", false}));
