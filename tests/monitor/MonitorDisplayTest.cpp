// The channel display: how values are written, how monitoring flags count, disabled rows, the
// latched "Error", the watchdog and the backlight boxes.
#include "MonitorFixture.h"

#include "monitor/ChannelControls.h"
#include "monitor/MonitorIds.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <functional>
#include <vector>

using namespace qv::test;
using qv::monitor::ControlsOf;

// Two passes over the same rule: a short table whose texts are written out by hand, then each
// whole millivolt value from -15000 to 15000 against the C library's rounding. The table holds the
// cases that catch a wrong rule: 999 has to round up to 1.00, and -12 has to keep its sign
// although its integer part is 0.
TEST(MonitorDisplayRules, VoltsHaveTwoDecimalsAndTemperaturesNone) {
    struct Case {
        int value;
        const char* volts;
    } cases[] = {{3300, "3.30"}, {-5000, "-5.00"}, {12034, "12.03"},
                 {999, "1.00"},  {0, "0.00"},      {-12, "-0.01"}};
    for (const Case& c : cases)
        EXPECT_EQ(qv::monitor::FormatVolt(c.value), c.volts) << c.value;
    // Written as the original's "%.2f" of the volts, half-way values included (1.005 V is 1.00).
    for (int mv = -15000; mv <= 15000; ++mv) {
        char expected[32];
        // Keep the product with 0.001 as it stands. Dividing by 1000 can land on a neighbouring
        // double, and for a half-way value that last bit decides which way the text rounds.
        std::snprintf(expected, sizeof expected, "%.2f", mv * 0.001);
        // ASSERT stops at the first mismatch, so a wrong rule gives one report and not one for
        // each of some 30000 values.
        ASSERT_EQ(qv::monitor::FormatVolt(mv), expected) << mv;
    }
    // Temperatures are not scaled: 45 is written as 45, whereas a volt value is divided by 1000 on
    // its way to the text.
    EXPECT_EQ(qv::monitor::FormatTemp(45), "45");
    EXPECT_EQ(qv::monitor::FormatTemp(0), "0");
    EXPECT_EQ(qv::monitor::FormatTemp(-3), "-3");
}

// Digits are read from the first character up to the first one that is not hexadecimal, and the
// flag is on when one of them is not 0. So "01z" is on through its 1, "0g5" stops at the g with
// only a 0 read, and " 1" and "x1" have no leading digit at all. The long text is 1 followed by 20
// zeros, 2 to the power of 80: it does not fit 64 bits, so code that let the top digit overflow
// away would call it off.
TEST(MonitorDisplayRules, AFlagIsOnWhenItsLeadingHexDigitsAreNotZero) {
    struct Case {
        const char* text;
        bool on;
    } cases[] = {{"1", true},   {"2", true},   {"A", true},    {"f", true},
                 {"0", false},  {"", false},   {"00", false},  {"x1", false},
                 {" 1", false}, {"01z", true}, {"0g5", false}, {"100000000000000000000", true}};
    for (const Case& c : cases)
        EXPECT_EQ(qv::monitor::HexFlagIsOn(c.text), c.on) << '"' << c.text << '"';
    // A null text counts as a flag that is off and must not be dereferenced.
    EXPECT_FALSE(qv::monitor::HexFlagIsOn(nullptr));
}

class MonitorDisplayTest : public MonitorTest {};

TEST_F(MonitorDisplayTest, ValueBoxesShowTheDriversReadingInVolts) {
    Start(true);
    for (int mv : {3300, -5000, 12034, 999}) {
        // The forced reading answers for each channel alike, so all seven volt boxes must carry
        // the same text whatever the board holds.
        m_dlg->m_forcedVolt = mv;
        PollOnce();
        for (int channel = 0; channel <= 6; ++channel)
            EXPECT_EQ(Text(ControlsOf(channel, true)->value), qv::monitor::FormatVolt(mv).str()) << mv;
    }
}

TEST_F(MonitorDisplayTest, SupervisorModeShowsTheBoardsValuesAndLimits) {
    // Both board changes come before Start because the checks below run without a poll: the texts
    // have to come from creating the window.
    ASSERT_TRUE(m_board->SetValue(8, 45));
    ASSERT_TRUE(m_board->SetLimits(7, 0, 0));
    Start(true);
    EXPECT_EQ(Text(1007), "3.30"); // +3.3V value, shown at start
    EXPECT_EQ(Text(1010), "3.60");
    EXPECT_EQ(Text(1011), "3.00");
    EXPECT_EQ(Text(1021), "-5.00");
    EXPECT_EQ(Text(1053), "45");
    // A limit of 0 is a real limit and is written as "0", not left empty.
    EXPECT_EQ(Text(1050), "0");
    EXPECT_EQ(Text(1006), "No Error");
    EXPECT_TRUE(Enabled(1007));
}

TEST_F(MonitorDisplayTest, VoltFlagZeroDisablesAllSevenRowsWithValueAndLimitBoxes) {
    Start(true);
    // A poll with monitoring still on comes first, so the rows have to change from values to
    // "Disable" and are not merely created that way.
    PollOnce();
    SetSetting("VOLT", "Flag", "0");
    PollOnce(); // a change takes effect at the next poll
    for (int channel = 0; channel <= 6; ++channel) {
        const auto* c = ControlsOf(channel, true);
        EXPECT_FALSE(Enabled(c->label)) << channel;
        for (int id : {c->status, c->value, c->upper, c->lower}) {
            EXPECT_EQ(Text(id), "Disable") << channel << " " << id;
            EXPECT_FALSE(Enabled(id)) << channel << " " << id;
        }
    }
    // Channel 7 takes its flag from "TEMP", so switching "VOLT" off must leave its row alone.
    EXPECT_EQ(Text(ControlsOf(7, true)->status), "No Error");
    EXPECT_TRUE(Enabled(ControlsOf(7, true)->value));
}

TEST_F(MonitorDisplayTest, AnyNonZeroHexFlagEnablesTheTemperatureRows) {
    struct Case {
        const char* flag;
        bool on;
    } cases[] = {{"2", true}, {"A", true}, {"1", true}, {"0", false}, {"", false}};
    // The last case leaves an empty flag in the registry, so the user-mode pass starts with the
    // temperature rows off and its first case has to switch them on.
    for (bool supervisor : {true, false}) {
        Start(supervisor);
        for (const Case& c : cases) {
            SetSetting("TEMP", "Flag", c.flag);
            PollOnce();
            for (int channel : {7, 8}) {
                const auto* row = ControlsOf(channel, supervisor != 0);
                EXPECT_EQ(Text(row->status), c.on ? "No Error" : "Disable") << c.flag << " " << supervisor;
                EXPECT_EQ(Enabled(row->status), c.on) << c.flag;
                EXPECT_EQ(Enabled(row->label), c.on) << c.flag;
                EXPECT_EQ(m_dlg->m_nEnabled[channel], c.on ? 1 : 0) << c.flag;
            }
        }
        // Ends this window before the next Start. Start constructs the new window object before
        // its assignment releases the old one, so without this both would exist for a moment.
        m_dlg.reset();
    }
}

TEST_F(MonitorDisplayTest, AnUnreadableFlagLeavesTheDisplayAsItWas) {
    Start(true);
    SetSetting("VOLT", "Flag", "0");
    PollOnce();
    // Only the value "Flag" is deleted. The key stays, so it is this one read that fails and not
    // the whole "VOLT" group.
    HKEY hKey = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", 0, KEY_ALL_ACCESS, &hKey),
              ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(hKey, "Flag"), ERROR_SUCCESS);
    RegCloseKey(hKey);
    // 13500 is above the +12V channel's upper limit of 13200, so the channel would latch an error
    // at this poll if the missing flag were taken as on.
    ASSERT_TRUE(m_board->SetValue(2, 13500));
    PollOnce();
    EXPECT_EQ(m_dlg->m_nEnabled[2], 0);
    EXPECT_EQ(Text(1016), "Disable");
    EXPECT_EQ(m_dlg->m_nLatched[2], 0); // not monitored: its event is not asked for
    EXPECT_EQ(m_dlg->ReadChannelFlag(2, 1), 0);
}

TEST_F(MonitorDisplayTest, AChannelNotMonitoredIsNotAskedForItsEvent) {
    Start(true);
    SetSetting("VOLT", "Flag", "0");
    // Set before any poll has seen the new flag: the same poll must read the flag first and only
    // then decide whether to ask for the event.
    ASSERT_TRUE(m_board->SetValue(2, 13500));
    PollOnce();
    EXPECT_EQ(m_dlg->m_nLatched[2], 0);
    EXPECT_EQ(m_dlg->m_bErrorShown, 0);
    SetSetting("VOLT", "Flag", "1");
    // The value is still 13500, so the first poll with monitoring on latches the failure.
    PollOnce();
    EXPECT_EQ(m_dlg->m_nLatched[2], 1);
}

// A failure stays on its box until Reset, in both modes; user mode shows it at once, supervisor
// mode with the status of the next poll.
TEST_F(MonitorDisplayTest, AFailedChannelKeepsErrorAfterItRecovers) {
    struct Case {
        bool supervisor;
        int box;
        const char* afterFirstPoll;
    } cases[] = {{true, 1016, "No Error"}, {false, 1080, "Error"}};
    for (const Case& c : cases) {
        // Both modes share one board, so it is put back to its starting state before each window
        // is created.
        ASSERT_TRUE(m_board->Reset());
        Start(c.supervisor);
        ASSERT_TRUE(m_board->SetValue(2, 13500));
        PollOnce();
        EXPECT_EQ(Text(c.box), c.afterFirstPoll) << c.supervisor;
        PollOnce();
        EXPECT_EQ(Text(c.box), "Error") << c.supervisor;
        ASSERT_TRUE(m_board->SetValue(2, 12000));
        // With the value back inside its limits and the board's events cleared, an "Error" still
        // shown can only come from the window's own latch.
        ASSERT_TRUE(m_board->ClearAllEvents());
        PollOnce();
        // Two polls, because supervisor mode shows a status one poll late; after a single one, an
        // "Error" left over from before would prove nothing.
        PollOnce();
        EXPECT_EQ(Text(c.box), "Error") << c.supervisor;
        EXPECT_EQ(Text(ControlsOf(1, c.supervisor)->status), "No Error") << c.supervisor;
        m_dlg.reset();
    }
}

TEST_F(MonitorDisplayTest, WatchdogBoxFollowsTheCountdownAndItsFlag) {
    Start(true);
    PollOnce();
    EXPECT_EQ(Text(IDC_WDT_STATUS), "Count Down");
    EXPECT_TRUE(Enabled(IDC_WDT_LABEL));
    SetSetting("WDT", "Flag", "0");
    PollOnce();
    EXPECT_EQ(Text(IDC_WDT_STATUS), "Disable");
    EXPECT_FALSE(Enabled(IDC_WDT_STATUS));
    EXPECT_FALSE(Enabled(IDC_WDT_LABEL));
}

TEST_F(MonitorDisplayTest, WatchdogBoxSaysStopOrErrorWhenItIsNotCounting) {
    Start(true);
    // Channel 11 is the watchdog. Its monitoring is set by hand because ShowWatchdog is called
    // directly here, without a poll that would read the flag.
    m_dlg->m_nEnabled[11] = 1;
    m_dlg->ShowWatchdog(0);
    EXPECT_EQ(Text(IDC_WDT_STATUS), "Stop");
    ASSERT_TRUE(m_board->SetCallFailing(qv::sim::Call::GetWdtTimeout, true));
    m_dlg->ShowWatchdog(0);
    EXPECT_EQ(Text(IDC_WDT_STATUS), "Stop"); // a failed read counts as no expiry
}

TEST_F(MonitorDisplayTest, BacklightBoxEndsEachPollWithTheLampsPresentState) {
    for (bool supervisor : {true, false}) {
        ASSERT_TRUE(m_board->Reset());
        // Written on each pass, since the pass before ends with this flag at "0".
        SetSetting("LIGHT", "Flag", "1");
        Start(supervisor);
        const int box = supervisor ? IDC_LIGHT_STATUS : IDC_USER_LIGHT_STATUS;
        EXPECT_EQ(Text(box), "No Error");
        ASSERT_TRUE(m_board->SetBacklightFailed(true));
        PollOnce();
        EXPECT_EQ(Text(box), "Error") << supervisor;
        ASSERT_TRUE(m_board->SetBacklightFailed(false));
        ASSERT_TRUE(m_board->ClearAllEvents());
        PollOnce();
        // The latch and the box part ways here: the latch keeps the failure while the box shows
        // the lamp as it is now. A volt row would go on saying "Error".
        EXPECT_EQ(m_dlg->m_nLatched[12], 1) << supervisor;
        EXPECT_EQ(Text(box), "No Error") << supervisor; // the lamp works again
        SetSetting("LIGHT", "Flag", "0");
        PollOnce();
        EXPECT_EQ(Text(box), "Disable") << supervisor;
        // Switching monitoring off also drops the latch, so an old failure does not return when
        // the channel is switched on again.
        EXPECT_EQ(m_dlg->m_nLatched[12], 0) << supervisor;
        m_dlg.reset();
    }
}

TEST_F(MonitorDisplayTest, MirrorRowIsDisabledWhenItsMonitoringIsOff) {
    for (bool supervisor : {true, false}) {
        // Has to come before Start: without the mirror driver, starting the window sets the
        // "MIRROR" flag to "0", and that is what disables the row.
        ASSERT_TRUE(m_board->SetMirrorPresent(false));
        Start(supervisor);
        const auto& m = qv::monitor::MirrorControlsOf(supervisor);
        for (int id : m.labels)
            EXPECT_FALSE(Enabled(id)) << supervisor << " " << id;
        for (int id : m.boxes) {
            EXPECT_EQ(Text(id), "Disable") << supervisor << " " << id;
            EXPECT_FALSE(Enabled(id)) << supervisor << " " << id;
        }
        if (supervisor) {
            EXPECT_FALSE(Enabled(IDC_GMLVIEW));
        }
        m_dlg.reset();
    }
}

// With the mirror driver there and its monitoring off, each poll first disables the mirror boxes
// (the channel's row) and then shows the set in them (the mirror step): the boxes end every poll
// with the set's words, and an idle poll changes no box of the window instead of these twice.
TEST_F(MonitorDisplayTest, AnIdlePollChangesNoBox) {
    ASSERT_TRUE(m_board->SetMirrorPresent(true));
    SetSetting("MIRROR", "Flag", "0");
    Start(true);
    // Lets the window settle, so that changes still due from the start are not counted below.
    PollOnce();
    const auto& m = qv::monitor::MirrorControlsOf(true);
    for (int id : {m.boxes[0], m.boxes[1], m.boxes[2]}) {
        EXPECT_EQ(Text(id), "Good") << id;
        EXPECT_TRUE(Enabled(id)) << id;
    }
    // QLineEdit emits textChanged only when its text really differs, also when code sets it.
    // Writing "Disable" and then "Good" into one box would count as two changes.
    int changes = 0;
    std::vector<QMetaObject::Connection> watched;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* box = qobject_cast<QLineEdit*>(w))
            watched.push_back(QObject::connect(box, &QLineEdit::textChanged, [&changes] { ++changes; }));
    // Makes sure that boxes were really found; with none watched, the count of 0 below would pass
    // without testing anything.
    ASSERT_GT(watched.size(), 30u);
    PollOnce();
    EXPECT_EQ(changes, 0);
    for (int id : {m.boxes[0], m.boxes[1], m.boxes[2]})
        EXPECT_EQ(Text(id), "Good") << id;
    // The connections hold a reference to the local counter, while the window lives on until the
    // fixture is destroyed. A text change after this test body would otherwise write to a dead
    // variable.
    for (const auto& c : watched)
        QObject::disconnect(c);
}

// A row is set again only when what it shows changed; every change between two polls is still
// shown by the next (a latch, in supervisor mode, by the poll after it), and a poll that finds
// nothing changed keeps it as it is.
TEST_F(MonitorDisplayTest, TheRowsFollowEveryChangeBetweenPolls) {
    // The steps build on each other. The limits of 14000 and 10000 set in the third stay, which is
    // why the failure needs 14500 (13500 would be inside) and why 12000 is back inside.
    Start(true);
    const auto* c = ControlsOf(2, true); // +12V
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* status;
        const char* value;
        const char* upper;
        const char* lower;
    };
    const Step steps[] = {
        {"nothing", [] {}, "No Error", "12.00", "13.20", "10.80"},
        {"a reading", [&] { ASSERT_TRUE(m_board->SetValue(2, 12500)); }, "No Error", "12.50", "13.20",
         "10.80"},
        {"the limits", [&] { ASSERT_TRUE(m_board->SetLimits(2, 14000, 10000)); }, "No Error", "12.50",
         "14.00", "10.00"},
        {"monitoring off", [&] { SetSetting("VOLT", "Flag", "0"); }, "Disable", "Disable", "Disable",
         "Disable"},
        {"monitoring on", [&] { SetSetting("VOLT", "Flag", "1"); }, "No Error", "12.50", "14.00", "10.00"},
        {"a failure", [&] { ASSERT_TRUE(m_board->SetValue(2, 14500)); }, "Error", "14.50", "14.00", "10.00"},
        {"back inside", [&] { ASSERT_TRUE(m_board->SetValue(2, 12000)); }, "Error", "12.00", "14.00",
         "10.00"},
    };
    for (const Step& step : steps) {
        // An ASSERT that fails inside a step leaves only its lambda; the polls and checks of that
        // step still run.
        step.change();
        for (int poll = 0; poll < 3; ++poll) {
            PollOnce();
            // At poll 0 an expected "Error" is not checked, because supervisor mode shows a latch
            // one poll later. The other words, and the value and limits, must be right at once.
            if (poll > 0 || std::string(step.status) != "Error") {
                EXPECT_EQ(Text(c->status), step.status) << step.what << ", poll " << poll;
            }
            EXPECT_EQ(Text(c->value), step.value) << step.what << ", poll " << poll;
            EXPECT_EQ(Text(c->upper), step.upper) << step.what << ", poll " << poll;
            EXPECT_EQ(Text(c->lower), step.lower) << step.what << ", poll " << poll;
        }
    }
}
