// The poll: the hardware masks and the watchdog period handed to the driver in their order, one
// watchdog reload per poll, and a one-shot timer that never lets two polls overlap.
#include "MonitorFixture.h"

#include "monitor/MonitorIds.h"
#include "platform/window/MessagePump.h"

using namespace qv::test;

class MonitorPollTest : public MonitorTest {};

TEST_F(MonitorPollTest, MasksAndPeriodGoToTheDriverInTheirOrder) {
    struct Setting {
        const char* key;
        const char* name;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Setting> settings;
        std::vector<std::string> calls;
        int lamp, alarm, reset, input1, input2, remoteReset, period;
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
         0,
         1,
         0,
         0,
         1,
         0,
         30},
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
         1,
         1,
         1,
         1,
         0,
         1,
         5},
    };
    Start(true);
    for (const Case& c : cases) {
        for (const Setting& s : c.settings)
            SetSetting(s.key, s.name, s.text);
        m_dlg->m_calls.clear();
        PollOnce();
        EXPECT_EQ(m_dlg->m_calls, c.calls) << c.name;
        const auto board = Snapshot();
        EXPECT_EQ(board.watchdog.maskLamp, c.lamp) << c.name;
        EXPECT_EQ(board.watchdog.maskAlarm, c.alarm) << c.name;
        EXPECT_EQ(board.watchdog.maskReset, c.reset) << c.name;
        EXPECT_EQ(board.channels[9].mask, c.input1) << c.name;
        EXPECT_EQ(board.channels[10].mask, c.input2) << c.name;
        EXPECT_EQ(board.board.resetMask, c.remoteReset) << c.name;
        EXPECT_EQ(board.watchdog.periodS, c.period) << c.name;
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
    // The timer is re-armed at a poll's end: the next poll comes a period after it, however long it took.
    for (size_t i = 1; i < m_dlg->m_pollStartsMs.size() && i - 1 < m_dlg->m_pollEndsMs.size(); ++i) {
        const auto gap = m_dlg->m_pollStartsMs[i] - m_dlg->m_pollEndsMs[i - 1];
        EXPECT_GE(gap, 900) << "before poll " << i;
        EXPECT_LE(gap, 1500) << "before poll " << i;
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
