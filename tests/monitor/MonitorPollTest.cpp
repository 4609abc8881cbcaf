// The poll: the hardware masks and the watchdog period handed to the driver in their order, one
// watchdog reload per poll, and a one-shot timer that never lets two polls overlap.
#include "MonitorFixture.h"

#include "monitor/MonitorIds.h"
#include "platform/EventLog.h"
#include "platform/window/MessagePump.h"
#include "settings/CQV_Registry.h"
#include "settings/StoreHealth.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SyslogSink.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace qv::test;

class MonitorPollTest : public MonitorTest {};

TEST_F(MonitorPollTest, MasksAndPeriodGoToTheDriverInTheirOrder) {
    struct Setting {
        const char* key;
        const char* name;
        const char* text;
    };
    struct Board { // as the board holds it afterwards: 1 masked, 0 enabled
        int lamp, alarm, reset, input1, input2, remoteReset, period;
    };
    struct Case {
        const char* name;
        std::vector<Setting> settings;
        std::vector<std::string> calls;
        Board board;
    } cases[] = {
        {"lamp and reset on expiry, input 0 and remote reset monitored",
         {{"WDT", "Flag", "1"},
          {"WDT", "LED", "1"},
          {"WDT", "Alarm", "0"},
          {"WDT", "Reset", "1"},
          {"WDT", "Timeout", "30"},
          {"INPUT", "Flag", "1"},
          {"INPUT", "Flag2", "0"},
          {"MISC", "Flag", "1"}},
         {"SetWdtMask(2,0)", "SetWdtMask(3,1)", "SetWdtResetMask(0)", "SetUniversalInMask(1,0)",
          "SetUniversalInMask(2,1)", "SetResetMask(0)", "SetWdtCounter(30)"},
         {.lamp = 0, .alarm = 1, .reset = 0, .input1 = 0, .input2 = 1, .remoteReset = 0, .period = 30}},
        {"watchdog monitoring off masks every expiry action",
         {{"WDT", "Flag", "0"},
          {"WDT", "LED", "1"},
          {"WDT", "Alarm", "1"},
          {"WDT", "Reset", "1"},
          {"WDT", "Timeout", "0"},
          {"INPUT", "Flag", "0"},
          {"INPUT", "Flag2", "1"},
          {"MISC", "Flag", "0"}},
         {"SetWdtMask(2,1)", "SetWdtMask(3,1)", "SetWdtResetMask(1)", "SetUniversalInMask(1,1)",
          "SetUniversalInMask(2,0)", "SetResetMask(1)", "SetWdtCounter(5)"},
         {.lamp = 1, .alarm = 1, .reset = 1, .input1 = 1, .input2 = 0, .remoteReset = 1, .period = 5}},
    };
    Start(true);
    for (const Case& c : cases) {
        for (const Setting& s : c.settings)
            SetSetting(s.key, s.name, s.text);
        m_dlg->m_calls.clear();
        PollOnce();
        EXPECT_EQ(m_dlg->m_calls, c.calls) << c.name;
        const auto board = Snapshot();
        EXPECT_EQ(board.watchdog.maskLamp, c.board.lamp) << c.name;
        EXPECT_EQ(board.watchdog.maskAlarm, c.board.alarm) << c.name;
        EXPECT_EQ(board.watchdog.maskReset, c.board.reset) << c.name;
        EXPECT_EQ(board.channels[9].mask, c.board.input1) << c.name;
        EXPECT_EQ(board.channels[10].mask, c.board.input2) << c.name;
        EXPECT_EQ(board.board.resetMask, c.board.remoteReset) << c.name;
        EXPECT_EQ(board.watchdog.periodS, c.board.period) << c.name;
        EXPECT_EQ(board.watchdog.running, 1) << c.name;
    }
}

TEST_F(MonitorPollTest, OneReloadPerPollAndNoPollWhileOneRuns) {
    Start(true);
    // The first poll takes longer than the poll period: its timer must not fire meanwhile.
    bool slowed = false;
    m_dlg->m_onReload = [&] {
        if (slowed)
            return;
        slowed = true;
        qv::window::PumpMessagesFor(1300);
    };
    qv::window::PumpMessagesUntil([&] { return m_dlg->m_nPolls >= 4; }, 8000);
    ASSERT_GE(m_dlg->m_nPolls, 4);
    EXPECT_EQ(m_dlg->m_nMaxPollDepth, 1);
    int reloads = 0;
    for (const auto& call : m_dlg->m_calls)
        reloads += call.rfind("SetWdtCounter(", 0) == 0;
    EXPECT_EQ(reloads, m_dlg->m_nPolls);
    EXPECT_EQ(Snapshot().watchdog.reloads, m_dlg->m_nPolls);
    // The timer is re-armed at a poll's end with the period: the next poll comes a period after
    // it, however long it took. A loaded machine can only lengthen the gap, so the clock is asked
    // for its lower bound only; the period is what the poll armed.
    for (size_t i = 1; i < m_dlg->m_pollStartsMs.size() && i - 1 < m_dlg->m_pollEndsMs.size(); ++i) {
        EXPECT_EQ(m_dlg->m_pollDelaysMs[i - 1], kPollMs) << "after poll " << i - 1;
        EXPECT_GE(m_dlg->m_pollStartsMs[i] - m_dlg->m_pollEndsMs[i - 1], 900) << "before poll " << i;
    }
    EXPECT_EQ(Snapshot().watchdog.expiries, 0);
}

TEST_F(MonitorPollTest, ThePollTimerIsOneShotAndRearmedAtTheEnd) {
    Start(true);
    EXPECT_EQ(m_dlg->m_nTimerID, kPollTimerId);
    // KillTimer reports whether the timer existed: it did after the poll, not inside it.
    BOOL armedInside = TRUE;
    m_dlg->m_onReload = [&] { armedInside = m_dlg->KillTimer(kPollTimerId); };
    PollOnce();
    EXPECT_FALSE(armedInside);
    EXPECT_EQ(m_dlg->m_nTimerID, kPollTimerId);
    EXPECT_TRUE(m_dlg->KillTimer(kPollTimerId));
}

// A store that stops being readable while the monitor runs: the notice and one syslog line for the
// time of failure, a line when it can be read again, and the watchdog reloaded at every poll.
TEST_F(MonitorPollTest, AStoreThatCannotBeReadIsToldOnceAndThePollGoesOn) {
    qv::test::SyslogSink syslog(m_state.path());
    Start(true);
    qv::TakeStoreFailure();
    PollOnce();
    EXPECT_TRUE(syslog.Messages().empty());
    const auto reloads = Snapshot().watchdog.reloads;

    // The settings now come from a file that is no store (the board stays where it was).
    qv::test::TempStateDir damaged;
    std::ofstream(damaged.file("registry.db"), std::ios::binary) << std::string(8192, 'Z');
    for (int i = 0; i < 3; ++i)
        PollOnce();
    EXPECT_EQ(syslog.WaitFor("The settings store cannot be read: ", 2000).size(), 1u) << "once per time";
    ASSERT_NE(m_dlg->m_dlgNotice.m_hWnd, 0u);
    EXPECT_TRUE(m_dlg->m_dlgNotice.IsWindowVisible());
    CString text;
    m_dlg->m_dlgNotice.GetDlgItemText(IDC_NOTICE_TEXT, text);
    EXPECT_EQ(std::string(text), "Settings Error.");
    EXPECT_EQ(Snapshot().watchdog.reloads, reloads + 3) << "the poll went on";

    ::setenv("QV_STATE_DIR", m_state.path().c_str(), 1);
    PollOnce();
    EXPECT_EQ(syslog.WaitFor("The settings store can be read again", 2000).size(), 1u);
    ::setenv("QV_STATE_DIR", damaged.path().c_str(), 1);
    PollOnce();
    EXPECT_EQ(syslog.WaitFor("The settings store cannot be read: ", 2000).size(), 2u) << "a new time";
    ::setenv("QV_STATE_DIR", m_state.path().c_str(), 1);
}

// An event log that cannot take the records of a failure: the records go to syslog, and the
// operator is told once, by the notice and a syslog line, while the poll goes on.
TEST_F(MonitorPollTest, AnEventLogThatCannotBeWrittenIsToldOnce) {
    qv::test::SyslogSink syslog(m_state.path());
    std::ofstream(m_state.file("eventlog.db"), std::ios::binary) << std::string(8192, 'Z');
    Start(true);
    qv::TakeEventLogHealth();
    ASSERT_TRUE(m_board->SetValue(2, 13500)); // +12V fails: its records are due
    for (int i = 0; i < 3; ++i)
        PollOnce();
    EXPECT_EQ(syslog.WaitFor("The event log cannot be written: ", 2000).size(), 1u) << "once per time";
    EXPECT_FALSE(syslog.WaitFor("event 0xC0000002", 2000).empty()) << "the record itself went to syslog";
    ASSERT_NE(m_dlg->m_dlgNotice.m_hWnd, 0u);
    CString text;
    m_dlg->m_dlgNotice.GetDlgItemText(IDC_NOTICE_TEXT, text);
    EXPECT_EQ(std::string(text), "Event Log Error.");
    EXPECT_EQ(Snapshot().outputs[3].level, 1) << "the alarm output went on all the same";
}

// The event log damaged in place while the monitor runs (noise over its first pages): the failure
// is noticed and told once, the records wait, and go to the log made anew once the damaged one
// was removed.
TEST_F(MonitorPollTest, AnEventLogDamagedWhileRunningIsToldOnceAndItsRecordsWait) {
    qv::test::SyslogSink syslog(m_state.path());
    Start(true);
    ASSERT_TRUE(m_board->SetValue(2, 13500)); // +12V fails: its records are written
    PollOnce();
    std::vector<qv::EventRecord> records;
    ASSERT_EQ(qv::EventLogReader().ReadAll(records), qv::EventLogReader::Status::Ok);
    ASSERT_FALSE(records.empty());
    qv::WaitForEventLogDisk(); // the damage comes after the log's own checkpoint
    std::fstream(m_state.file("eventlog.db"), std::ios::in | std::ios::out | std::ios::binary)
        << std::string(8192, 'Z');
    ASSERT_TRUE(m_board->SetValue(1, 5800)); // +5.0V fails now as well
    for (int i = 0; i < 3; ++i)
        PollOnce();
    EXPECT_EQ(syslog.WaitFor("The event log cannot be written: ", 2000).size(), 1u) << "once per time";
    EXPECT_TRUE(syslog.WaitFor("the disk of", 200).empty()) << "a damaged log, not a full disk";
    ASSERT_NE(m_dlg->m_dlgNotice.m_hWnd, 0u);
    CString text;
    m_dlg->m_dlgNotice.GetDlgItemText(IDC_NOTICE_TEXT, text);
    EXPECT_EQ(std::string(text), "Event Log Error.");

    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove(m_state.file(std::string("eventlog.db") + suffix).c_str());
    PollOnce();
    EXPECT_EQ(syslog.WaitFor("The event log can be written again", 2000).size(), 1u);
    ASSERT_EQ(qv::EventLogReader().ReadAll(records), qv::EventLogReader::Status::Ok);
    ASSERT_FALSE(records.empty()) << "the records of +5.0V waited for the new log";
    for (const qv::EventRecord& record : records)
        EXPECT_EQ(record.eventId & 0xFFu, 1u) << "channel 1, +5.0V";
}

// The whole settings tree deleted while the monitor runs, by the monitor's own connection or by
// another process (the settings tool): every setting counts as off, and the operator is told once
// that the settings are missing, and once when they are back.
TEST_F(MonitorPollTest, MissingSettingsAreToldOnceAndAgainWhenTheyAreBack) {
    const auto qvreg = [this](std::vector<std::string> argv) {
        argv.insert(argv.begin(), "qvreg");
        ChildProcess tool(argv, {}, m_state.file("qvreg.err"));
        return tool.Wait(10000) == 0;
    };
    struct Way {
        const char* by;
        std::function<bool()> remove;
        std::function<bool()> restore;
    };
    const Way ways[] = {
        {"this process",
         [] { return RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820") == ERROR_SUCCESS; },
         [] {
             CQV_Registry defaults;
             defaults.CreateDefaultReg();
             return true;
         }},
        {"another process",
         [&] {
             return qvreg({"delete", "HKEY_LOCAL_MACHINE\\SOFTWARE\\QV3820"});
         },
         [&] { return qvreg({"defaults"}); }},
    };
    qv::test::SyslogSink syslog(m_state.path());
    Start(true);
    PollOnce();
    std::size_t times = 0; // the syslog keeps the lines of the ways before
    for (const Way& way : ways) {
        SCOPED_TRACE(way.by);
        ++times;
        ASSERT_TRUE(way.remove());
        const auto reloads = Snapshot().watchdog.reloads;
        for (int i = 0; i < 3; ++i)
            PollOnce();
        EXPECT_EQ(syslog.WaitFor("The monitor's settings are missing: ", 2000).size(), times)
            << "once per time";
        ASSERT_NE(m_dlg->m_dlgNotice.m_hWnd, 0u);
        EXPECT_TRUE(m_dlg->m_dlgNotice.IsWindowVisible());
        CString text;
        m_dlg->m_dlgNotice.GetDlgItemText(IDC_NOTICE_TEXT, text);
        EXPECT_EQ(std::string(text), "No Settings.");
        EXPECT_EQ(Snapshot().watchdog.reloads, reloads + 3) << "the poll went on";
        EXPECT_TRUE(syslog.WaitFor("The settings store cannot be read", 200).empty())
            << "the store itself is fine";

        ASSERT_TRUE(way.restore());
        PollOnce();
        EXPECT_EQ(syslog.WaitFor("The monitor's settings are back", 2000).size(), times);
        m_dlg->m_dlgNotice.ShowWindow(SW_HIDE);
    }
}

// Driver calls that fail at every poll for a monitored item (on a board, a chip input that cannot
// be read, a device that refuses to be opened): the notice and one line per time of failure,
// naming what fails, and one line when the calls work again. What is not monitored, or still
// watched (its event read), is not told.
TEST_F(MonitorPollTest, FailingDriverCallsOfMonitoredItemsAreToldOncePerTime) {
    struct Case {
        const char* name;
        qv::sim::Call call;
        std::vector<const char*> off; // keys whose "Flag" is "0"
        const char* told;             // the line's list; null: nothing told
    } cases[] = {
        {"events of the voltages only",
         qv::sim::Call::GetEvent,
         {"TEMP", "INPUT", "WDT", "LIGHT", "MIRROR"},
         "+3.3V, +5.0V, +12V, -5.0V, -12V, VcoreA, VcoreB;"},
        {"events of nothing monitored",
         qv::sim::Call::GetEvent,
         {"VOLT", "TEMP", "INPUT", "WDT", "LIGHT", "MIRROR"},
         nullptr},
        {"the watchdog's reload", qv::sim::Call::SetWdtCounter, {}, "watchdog reload;"},
        {"values, the events read", qv::sim::Call::GetCurrentVolt, {}, nullptr},
    };
    qv::test::SyslogSink syslog(m_state.path());
    Start(true);
    SetSetting("INPUT", "Flag2", "0");
    size_t told = 0, over = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : {"VOLT", "TEMP", "INPUT", "WDT", "LIGHT", "MIRROR"})
            SetSetting(key, "Flag", "1");
        for (const char* key : c.off)
            SetSetting(key, "Flag", "0");
        m_dlg->CloseNotice();
        PollOnce();
        ASSERT_TRUE(m_board->SetCallFailing(c.call, true));
        for (int i = 0; i < 3; ++i)
            PollOnce();
        const auto fail = syslog.WaitFor("Driver calls fail: ", c.told ? 2000 : 300);
        if (!c.told) {
            EXPECT_EQ(fail.size(), told);
            EXPECT_EQ(m_dlg->m_dlgNotice.m_hWnd, 0u);
            ASSERT_TRUE(m_board->ClearFailingCalls());
            continue;
        }
        ASSERT_EQ(fail.size(), told + 1) << "once per time";
        EXPECT_NE(fail.back().find(std::string("Driver calls fail: ") + c.told), std::string::npos)
            << fail.back();
        ASSERT_NE(m_dlg->m_dlgNotice.m_hWnd, 0u);
        EXPECT_TRUE(m_dlg->m_dlgNotice.IsWindowVisible());
        CString text;
        m_dlg->m_dlgNotice.GetDlgItemText(IDC_NOTICE_TEXT, text);
        EXPECT_EQ(std::string(text), "Driver Error.");

        ASSERT_TRUE(m_board->ClearFailingCalls());
        PollOnce();
        PollOnce();
        EXPECT_EQ(syslog.WaitFor("Driver calls work again", 2000).size(), ++over);
        ASSERT_TRUE(m_board->SetCallFailing(c.call, true));
        PollOnce();
        EXPECT_EQ(syslog.WaitFor("Driver calls fail: ", 2000).size(), told + 2) << "a new time";
        ASSERT_TRUE(m_board->ClearFailingCalls());
        PollOnce();
        told += 2;
        EXPECT_EQ(syslog.WaitFor("Driver calls work again", 2000).size(), ++over);
    }
}
