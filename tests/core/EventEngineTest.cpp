// The event engine over whole polls, as the monitor drives it: for each failing channel
// ChkEvent(1, channel); then StartBuzzer() when one of them returned 1, StartShutdown() and
// SetShutdownStartFlag(0). A reset is ClosePopupMsgbox, m_nRecordFlag cleared, ClearEventFlag().
#include "core/CQV_Beep.h"
#include "core/CQV_Event.h"
#include "tests/core/EventTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using qv::sim::OutputId;
using qv::test::Setting;

namespace {

// The value lies outside the channels 0 to 14, so no real channel can be taken for it.
constexpr int kReset = -100; // a "poll" that is the operator's reset

// One monitor poll; 1 when the buzzer was started at its end.
int Poll(CQV_Event& engine, const std::vector<int>& channels) {
    // The whole list is compared: only a poll that holds kReset and nothing else is a reset.
    if (channels == std::vector<int>{kReset}) {
        // No popup object exists until a channel has shown a message, and a reset may come before
        // that.
        if (engine.m_pPopupMsgbox)
            engine.m_pPopupMsgbox->ClosePopupMsgbox();
        std::fill(std::begin(engine.m_nRecordFlag), std::end(engine.m_nRecordFlag), 0);
        engine.ClearEventFlag();
        // A negative result tells the caller to leave this step out of the list of buzzer starts.
        return -1;
    }
    // ChkEvent stands to the left of || in the loop, so it runs for each channel even after one
    // has returned 1. With the operands swapped, the channels after the first hit would get no
    // record, output or popup line.
    bool buzzer = false;
    for (int channel : channels)
        buzzer = engine.ChkEvent(1, channel) == 1 || buzzer;
    // One start per poll, however many channels asked for it.
    if (buzzer)
        engine.StartBuzzer();
    engine.StartShutdown();
    // StartShutdown leaves the flag at 1, so without this line the request would still stand at
    // the next poll. Clearing it before StartShutdown would lose the request altogether.
    engine.SetShutdownStartFlag(0);
    return buzzer ? 1 : 0;
}

// The defaults describe a run in which nothing happens, and the test compares all the expected
// fields. A row therefore names only its effects, and a field left out still claims zero or empty.
// Designated initialisers must follow the order of the members.
struct Row {
    const char* name = "";
    // Applied on top of the default settings, so a row lists only what differs. A null value
    // removes the setting.
    std::vector<Setting> settings = {};
    std::vector<std::vector<int>> polls = {};
    // Set on the simulated board before the engine exists. The MIRROR row uses 4, which the popup
    // line names as Reduced.
    int arrayStatus = 0;
    // Expected:
    std::vector<int> buzzerStarts = {}; // per poll (resets left out)
    // A code is a base for the action plus the channel: 256 alarm, 512 lamp, 768 buzzer, 1024
    // popup, 1280 shutdown. Channel 2 thus gives 258 for the alarm and 770 for the buzzer; 521 is
    // the lamp for channel 9.
    std::vector<int> records = {};      // engine codes in the order written
    int alarmLevel = 0;
    // Counts writes, not changes of level: two failing channels drive the same output twice
    // although it is on after the first.
    int alarmWrites = 0; // driver writes after the engine's construction
    int lampLevel = 0;
    int lampWrites = 0;
    // Also decides whether a live buzzer window is expected at the end of the row.
    int buzzerFlag = 0;
    std::vector<std::string> popupLines = {};
    // 1 is EWX_SHUTDOWN; 5 is EWX_SHUTDOWN with EWX_FORCE (1 + 4).
    std::vector<int> shutdowns = {}; // ExitWindowsEx flags
};

const char* const k12V = "+12V Power Supply Error";

// Take the row with Buzzer, Message and Shutdown as an example of reading the records. Poll one
// writes 258, 770, 1026 and 1282. Polls two and three add only 770 and 1026 each, because buzzer
// and popup give way to the shutdown and never start, while alarm and shutdown count as done. The
// single power request and the single alarm write confirm that.
const Row kRows[] = {
    {.name = "item off: nothing at all",
     .settings = {{"VOLT", "Flag", "0"}, {"VOLT", "Buzzer", "1"}, {"VOLT", "Message", "1"}},
     .polls = {{3}},
     .buzzerStarts = {0}},
    {.name = "Event 0 gates the records, never the actions",
     .settings =
         {{"VOLT", "Event", "0"}, {"VOLT", "LED", "1"}, {"VOLT", "Buzzer", "1"}, {"VOLT", "Message", "1"}},
     .polls = {{2}},
     .buzzerStarts = {1},
     .alarmLevel = 1,
     .alarmWrites = 1,
     .lampLevel = 1,
     .lampWrites = 1,
     .buzzerFlag = 1,
     .popupLines = {k12V}},
    {.name = "failing on three polls: one record, one switch",
     .polls = {{2}, {2}, {2}},
     .buzzerStarts = {0, 0, 0},
     .records = {258},
     .alarmLevel = 1,
     .alarmWrites = 1},
    {.name = "buzzer starts in the first poll only",
     .settings = {{"VOLT", "Buzzer", "1"}},
     .polls = {{2}, {2}},
     .buzzerStarts = {1, 0},
     .records = {258, 770},
     .alarmLevel = 1,
     .alarmWrites = 1,
     .buzzerFlag = 1},
    {.name = "Buzzer and Shutdown: only the shutdown, yet buzzer and popup records every poll",
     .settings = {{"VOLT", "Buzzer", "1"}, {"VOLT", "Message", "1"}, {"VOLT", "Shutdown", "1"}},
     .polls = {{2}, {2}, {2}},
     .buzzerStarts = {0, 0, 0},
     .records = {258, 770, 1026, 1282, 770, 1026, 770, 1026},
     .alarmLevel = 1,
     .alarmWrites = 1,
     .shutdowns = {1}},
    {.name = "ShutForce 1 forces the shutdown",
     .settings = {{"VOLT", "Shutdown", "1"}, {"MISC", "ShutForce", "1"}},
     .polls = {{0}},
     .buzzerStarts = {0},
     .records = {256, 1280},
     .alarmLevel = 1,
     .alarmWrites = 1,
     .shutdowns = {5}},
    {.name = "ShutForce missing: plain shutdown",
     .settings = {{"TEMP", "Shutdown", "1"}, {"MISC", "ShutForce", nullptr}},
     .polls = {{8}},
     .buzzerStarts = {0},
     .records = {264, 1288},
     .alarmLevel = 1,
     .alarmWrites = 1,
     .shutdowns = {1}},
    {.name = "channel 10 reads the values ending in 2",
     .settings = {{"INPUT", "Alarm", "0"},
                  {"INPUT", "Alarm2", "1"},
                  {"INPUT", "LED", "1"},
                  {"INPUT", "LED2", "0"},
                  {"INPUT", "Buzzer2", "1"},
                  {"INPUT", "Message2", "1"}},
     .polls = {{10}},
     .buzzerStarts = {1},
     .records = {266, 778, 1034},
     .alarmLevel = 1,
     .alarmWrites = 1,
     .buzzerFlag = 1,
     .popupLines = {"Universal Input 1"}},
    {.name = "channel 9 reads the plain values",
     .settings = {{"INPUT", "Alarm", "0"},
                  {"INPUT", "Alarm2", "1"},
                  {"INPUT", "LED", "1"},
                  {"INPUT", "LED2", "0"},
                  {"INPUT", "Buzzer2", "1"},
                  {"INPUT", "Message2", "1"}},
     .polls = {{9}},
     .buzzerStarts = {0},
     .records = {521},
     .lampLevel = 1,
     .lampWrites = 1},
    {.name = "channel 10 with Shutdown2: no buzzer, no popup",
     .settings = {{"INPUT", "Buzzer2", "1"}, {"INPUT", "Message2", "1"}, {"INPUT", "Shutdown2", "1"}},
     .polls = {{10}},
     .buzzerStarts = {0},
     .records = {266, 778, 1034, 1290},
     .alarmLevel = 1,
     .alarmWrites = 1,
     .shutdowns = {1}},
    {.name = "LIGHT never reads a shutdown value, even a stray one",
     .settings = {{"LIGHT", "Shutdown", "1"}},
     .polls = {{12}},
     .buzzerStarts = {0},
     .records = {268, 1036},
     .alarmLevel = 1,
     .alarmWrites = 1,
     .popupLines = {"Backlight Blowout Error"}},
    {.name = "MIRROR passes the shutdown check and names the array status",
     .settings = {{"MIRROR", "Flag", "1"}, {"MIRROR", "Buzzer", "1"}, {"MIRROR", "Shutdown", "1"}},
     .polls = {{13}},
     .arrayStatus = 4,
     .buzzerStarts = {1},
     .records = {269, 781, 1037},
     .alarmLevel = 1,
     .alarmWrites = 1,
     .buzzerFlag = 1,
     .popupLines = {"Mirror disk error. Status is Reduced"}},
    {.name = "SMART: buzzer and popup",
     .settings = {{"SMART", "Buzzer", "1"}},
     .polls = {{14}},
     .buzzerStarts = {1},
     .records = {270, 782, 1038},
     .alarmLevel = 1,
     .alarmWrites = 1,
     .buzzerFlag = 1,
     .popupLines = {"SMART Error"}},
    {.name = "two VOLT channels: own records and lines, the output driven once per channel",
     .settings = {{"VOLT", "Message", "1"}},
     .polls = {{2, 4}, {2, 4}},
     .buzzerStarts = {0, 0},
     .records = {258, 1026, 260, 1028},
     .alarmLevel = 1,
     .alarmWrites = 2,
     .popupLines = {k12V, "-12V Power Supply Error"}},
    {.name = "after the reset the still failing channel starts again",
     .settings = {{"VOLT", "Buzzer", "1"}, {"VOLT", "Message", "1"}},
     .polls = {{2}, {kReset}, {2}},
     .buzzerStarts = {1, 1},
     .records = {258, 770, 1026, 258, 770, 1026},
     .alarmLevel = 1,
     .alarmWrites = 3, // on, off by the reset, on
     .lampWrites = 1,  // off by the reset
     .buzzerFlag = 1,
     .popupLines = {k12V}},
    {.name = "missing Alarm: the record judges the text left in the buffer, the output stays off",
     .settings = {{"VOLT", "Alarm", nullptr}},
     .polls = {{2}, {2}},
     .buzzerStarts = {0, 0},
     .records = {258, 258}},
    {.name = "missing Event: the Flag text left in the buffer counts",
     .settings = {{"VOLT", "Event", nullptr}},
     .polls = {{2}},
     .buzzerStarts = {0},
     .records = {258},
     .alarmLevel = 1,
     .alarmWrites = 1},
    {.name = "channels outside 0 to 14 start nothing",
     .settings = {{"VOLT", "Buzzer", "1"}},
     .polls = {{15, -1}},
     .buzzerStarts = {0}},
};

} // namespace

// The rows run the real engine against the simulated board and read the results from outside:
// event log, driver outputs, windows and power log.
TEST(EventEngine, PollsStartEachActionOncePerChannelAndRecordWhatTheSettingsSay) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so logs, settings and write counts do not leak into the next
        // one. It is declared before the engine and so outlives it, and the state folder is still
        // there while the engine is destroyed.
        qv::test::Installation installation;
        qv::test::Store(row.settings);
        ASSERT_TRUE(installation.m_board.SetArrayStatus(row.arrayStatus));
        CQV_Event engine;
        // The baselines are taken after the engine is constructed, so that writes made by its
        // construction are not counted. The reset row then counts three alarm writes: on, off, on.
        const auto alarm0 = installation.Output(OutputId::Alarm);
        const auto lamp0 = installation.Output(OutputId::Lamp);

        std::vector<int> starts;
        // Resets return -1 and are dropped. The row with a reset in the middle yields 1, -1, 1 and
        // is compared as {1, 1}.
        for (const auto& channels : row.polls)
            if (const int started = Poll(engine, channels); started >= 0)
                starts.push_back(started);

        EXPECT_EQ(starts, row.buzzerStarts);
        // The order counts as well as the codes, so an action recorded too early fails the row.
        EXPECT_EQ(qv::test::RecordedCodes(), row.records);
        const auto alarm = installation.Output(OutputId::Alarm);
        const auto lamp = installation.Output(OutputId::Lamp);
        EXPECT_EQ(alarm.level, row.alarmLevel);
        EXPECT_EQ(alarm.writes - alarm0.writes, row.alarmWrites);
        EXPECT_EQ(lamp.level, row.lampLevel);
        EXPECT_EQ(lamp.writes - lamp0.writes, row.lampWrites);
        // The flag is process-wide and a row may leave it at 1. The next row starts clean because
        // constructing an engine clears it.
        EXPECT_EQ(g_nBuzzerStartFlag, row.buzzerFlag);
        // The null check comes first because an engine whose buzzer was not started may have no
        // object.
        EXPECT_EQ(engine.m_pBeep != nullptr && IsWindow(engine.m_pBeep->GetSafeHwnd()), row.buzzerFlag == 1);
        EXPECT_EQ(qv::test::PopupLines(engine.m_pPopupMsgbox), row.popupLines);
        EXPECT_EQ(qv::test::PowerRequests(), row.shutdowns);
        // Every row ends with an ordinary poll, and Poll clears the flag as its last step, even
        // after a shutdown was requested.
        EXPECT_EQ(engine.m_nShutdownStartFlag, 0);
    }
}
