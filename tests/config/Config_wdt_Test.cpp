// The watchdog page: the timeout box's checks when it loses the focus and when the page is left,
// the spin buttons' wrap, the Reset and OS Shutdown rules, and the counter programmed at a save.
#include "ConfigFixture.h"

#include "config/CQV_PropertyPageWDT.h"
#include "config/ConfigIds.h"
#include "platform/window/CSpinButtonCtrl.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"

using namespace qv::test;

namespace {

// Enabled states, '1' or '0', in the order Reset, group, alarm, lamp, shutdown, timeout, buzzer,
// popup, text.
std::string States(CWnd& page) {
    std::string s;
    // The order fixes what each position means, and the strings in the rule table depend on it.
    // "011111000" reads: Reset disabled, group to timeout enabled, buzzer, popup and text
    // disabled.
    for (UINT id : {IDC_WDT_RESET, IDC_WDT_GROUP, IDC_WDT_ALARM, IDC_WDT_LAMP, IDC_WDT_SHUTDOWN,
                    IDC_WDT_TIMEOUT, IDC_WDT_BUZZER, IDC_WDT_POPUP, IDC_WDT_POPEDIT})
        s += page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() ? '1' : '0';
    return s;
}

// Counts only boxes that appeared with the range text; an answer left unused, or spent on another
// message, adds nothing.
int RangeMessages(const std::vector<std::shared_ptr<BoxSeen>>& boxes) {
    int n = 0;
    for (const auto& b : boxes)
        n += b->shown && b->line1 == "Please entry an integer between 5 and 255";
    return n;
}

} // namespace

class WdtTest : public ConfigTest {
protected:
    // Each call makes a new sheet, so settings must be stored before it. The sheet is gone when
    // Run returns: steps copy what they want to check into locals and keep no reference to the
    // sheet or the page.
    void Run(const std::function<void(CQV_PropertySheet&, CQV_PropertyPageWDT&)>& steps) {
        CQV_PropertySheet sheet;
        RunSheet(sheet, [&] { steps(sheet, *sheet.m_pPageWdt); });
        // Drops answers that no box used, which would otherwise wait for a box in a later run.
        qv::window::ClearModalScripts();
    }
    static CWnd& Box(CQV_PropertyPageWDT& page) {
        return *page.GetDlgItem(static_cast<int>(IDC_WDT_TIMEOUT));
    }
    // The operator types into the box and then moves the focus on with Tab.
    static void TypeAndTab(CQV_PropertySheet& sheet, CQV_PropertyPageWDT& page, const char* text) {
        // Setting the text does not move the focus, so the box gets it first; Tab can then take it
        // away and set off the check.
        Box(page).SetFocus();
        page.SetDlgItemText(static_cast<int>(IDC_WDT_TIMEOUT), text);
        qv::window::PressKey(sheet, VK_TAB);
        // Lets the messages that follow the focus change, the return to the box among them, be
        // handled before the caller looks.
        qv::window::PumpMessagesFor(30);
    }
};

struct LeaveCase {
    const char* typed;
    const char* shown; // what the box holds afterwards
    int timeout;       // m_nTimeout afterwards
    // How many range messages are expected: 1 for input that is corrected, 0 for input that is
    // accepted.
    int messages;
};
// What the case types, as its test's name, instead of its bytes (pointers, new every build).
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << "typed " << c.typed;
}

class WdtLeaveBoxTest : public WdtTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(WdtLeaveBoxTest, OneMessageTheBoxCorrectedTheFocusBack) {
    const LeaveCase& c = GetParam();
    std::vector<std::shared_ptr<BoxSeen>> boxes;
    std::string shown;
    bool focusBack = false;
    int timeout = -1;
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageWDT& page) {
        // Two answers for at most one expected message: a second box would be answered and
        // counted, and the comparison with c.messages would fail.
        boxes = {AnswerNextBox(5500), AnswerNextBox(5500)};
        TypeAndTab(sheet, page, c.typed);
        shown = Text(page, IDC_WDT_TIMEOUT);
        timeout = page.m_nTimeout;
        // Compared inside the run, while the box still exists.
        focusBack = CWnd::GetFocus() == &Box(page);
    });
    EXPECT_EQ(RangeMessages(boxes), c.messages);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(timeout, c.timeout);
    // The focus returns only after a correction; with an accepted value Tab moves on as usual.
    EXPECT_EQ(focusBack, c.messages == 1);
}

// Values out of range go to the nearer end, 3 to 5 and 300 to 255. Text without a number goes to
// the lower end, and 255 itself is still accepted.
INSTANTIATE_TEST_SUITE_P(Typed, WdtLeaveBoxTest,
                         ::testing::Values(LeaveCase{"3", "5", 5, 1}, LeaveCase{"300", "255", 255, 1},
                                           LeaveCase{"abc", "5", 5, 1}, LeaveCase{"17", "17", 17, 0},
                                           LeaveCase{"255", "255", 255, 0}));

TEST_F(WdtTest, AbcAndReturnGiveMessageFiveAndSaveNothing) {
    std::shared_ptr<BoxSeen> seen;
    std::string shown;
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageWDT& page) {
        // Changes the buzzer from the stored "0", so that a save which went through in spite of
        // the bad text would show in the registry.
        Click(page, IDC_WDT_BUZZER);
        Box(page).SetFocus();
        page.SetDlgItemText(static_cast<int>(IDC_WDT_TIMEOUT), "abc");
        seen = AnswerNextBox(5500);
        // The focus is still in the box, so it is the save that finds the bad text, not a focus
        // change.
        qv::window::PressKey(sheet, VK_RETURN);
        shown = Text(page, IDC_WDT_TIMEOUT);
        // Checked here because the sheet no longer exists once Run has returned.
        EXPECT_TRUE(sheet.IsModalRunning());
    });
    ASSERT_TRUE(seen && seen->shown);
    EXPECT_EQ(seen->line1, "Please entry an integer between 5 and 255");
    EXPECT_EQ(shown, "5");
    EXPECT_EQ(GetSetting("WDT", "Buzzer"), "0");
}

TEST_F(WdtTest, LeavingThePageOutOfRangeStaysOnceThenGoes) {
    int pageAfterFirst = -1, pageAfterSecond = -1;
    std::vector<std::shared_ptr<BoxSeen>> boxes;
    Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageWDT& page) {
        // Typed without the box losing the focus, then the page left from the program's side.
        page.SetDlgItemText(static_cast<int>(IDC_WDT_TIMEOUT), "999");
        boxes.push_back(AnswerNextBox(5500));
        // Refused: the page shows its message and puts 255 in place of 999, and the active page
        // stays 0.
        sheet.SetActivePage(2);
        pageAfterFirst = sheet.GetActiveIndex();
        sheet.SetActivePage(2); // the box holds 255 now
        pageAfterSecond = sheet.GetActiveIndex();
    });
    EXPECT_EQ(RangeMessages(boxes), 1);
    EXPECT_EQ(pageAfterFirst, 0);
    EXPECT_EQ(pageAfterSecond, 2);
}

TEST_F(WdtTest, SpinButtonsWrapAtTheEndsOfTheRange) {
    // The first two rows step over an end, 255 up to 5 and 5 down to 255; the third is a plain
    // step from 30 to 31.
    for (auto [start, direction, next] :
         {std::tuple{255, VK_UP, "5"}, std::tuple{5, VK_DOWN, "255"}, std::tuple{30, VK_UP, "31"}}) {
        // Stored anew in each round, before Run constructs the sheet that reads it.
        SetSetting("WDT", "Timeout", std::to_string(start).c_str());
        std::string shown;
        int timeout = -1;
        Run([&](CQV_PropertySheet& sheet, CQV_PropertyPageWDT& page) {
            // The arrow key goes to the window with the focus, so the box must have it for the
            // value to step.
            Box(page).SetFocus();
            qv::window::PressKey(sheet, direction);
            shown = Text(page, IDC_WDT_TIMEOUT);
            timeout = page.m_nTimeout;
        });
        EXPECT_EQ(shown, next) << start;
        // The member must follow the box at once, without waiting for the focus to leave.
        EXPECT_EQ(timeout, std::stoi(next)) << start;
    }
}

// The enabling rules, by the stored values and the clicks.
struct RuleCase {
    // Serves as the test name's suffix too, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    const char* flag;
    const char* reset;
    const char* shutdown;
    const char* message;
    UINT click; // 0: none
    const char* states;
};
// The case's name as its test's name, instead of its bytes (pointers among them, new every build).
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class WdtRuleTest : public WdtTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(WdtRuleTest, ControlsFollowTheMembers) {
    const RuleCase& c = GetParam();
    // All four are stored before Run, because the page takes its starting state from them.
    SetSetting("WDT", "Flag", c.flag);
    SetSetting("WDT", "Reset", c.reset);
    SetSetting("WDT", "Shutdown", c.shutdown);
    SetSetting("WDT", "Message", c.message);
    std::string states;
    Run([&](CQV_PropertySheet&, CQV_PropertyPageWDT& page) {
        if (c.click)
            Click(page, c.click);
        // Read after the optional click, so a row with click 0 shows the state as loaded.
        states = States(page);
    });
    EXPECT_EQ(states, c.states);
}

// A click and a stored value can lead to the same state, as in ShutdownOn and ShutdownClicked. The
// order of steps counts too: the timeout box is enabled when Reset is clicked with the page on,
// but not when the page is switched on with Reset already set. ResetCleared expects all nine
// enabled although Shutdown is stored as "1" and Message as "0".
INSTANTIATE_TEST_SUITE_P(
    Rules, WdtRuleTest,
    ::testing::Values(RuleCase{"AllOn", "1", "0", "0", "1", 0, "111111111"},
                      RuleCase{"PopupOff", "1", "0", "0", "0", 0, "111111110"},
                      RuleCase{"ShutdownOn", "1", "0", "1", "1", 0, "011111000"},
                      RuleCase{"EnableOffResetStored", "0", "1", "0", "1", 0, "100001000"},
                      RuleCase{"EnableOff", "0", "0", "0", "1", 0, "000000000"},
                      RuleCase{"ResetOnThenEnableOn", "0", "1", "0", "1", IDC_WDT_ENABLE, "100000000"},
                      RuleCase{"ResetClicked", "1", "0", "0", "1", IDC_WDT_RESET, "100001000"},
                      RuleCase{"ResetCleared", "1", "1", "1", "0", IDC_WDT_RESET, "111111111"},
                      RuleCase{"ShutdownClicked", "1", "0", "0", "1", IDC_WDT_SHUTDOWN, "011111000"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(WdtTest, OkWithAnUnchangedPageProgramsTheStoredTimeout) {
    SetSetting("WDT", "Timeout", "42");
    // Made here instead of through Run, because the test needs the result that RunSheet returns.
    CQV_PropertySheet sheet;
    EXPECT_EQ(RunSheet(sheet, [&] { Click(sheet, IDC_SHEET_OK); }), IDOK);
    const auto snapshot = m_board->Snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->watchdog.periodS, 42);
    // Exactly one reload: a single OK programs the counter once, even with nothing changed on the
    // page.
    EXPECT_EQ(snapshot->watchdog.reloads, 1);
}
