// The poll and the event engine: a failing channel's error record once per error period, the
// actions the engine starts (alarm output, buzzer, popup, shutdown), "Buzzer Off", and the Reset
// that clears them all.
#include "MonitorFixture.h"

#include "core/CQV_Beep.h"
#include "core/CQV_PopupMsgbox.h"
#include "core/IconResources.h"
#include "monitor/MonitorIds.h"
#include "platform/window/MessagePump.h"

#include <cstdlib>

using namespace qv::test;

class MonitorEventsTest : public MonitorTest {
protected:
    void SetUp() override {
        ::setenv("QV_POWER", "dry-run", 1); // a shutdown is only recorded
        MonitorTest::SetUp();
    }
    void Reset() {
        AnswerNextBox(5500);
        m_dlg->OnReset();
    }
};

TEST_F(MonitorEventsTest, AFailingChannelWritesItsErrorRecordOncePerErrorPeriod) {
    Start(true);
    ASSERT_TRUE(m_board->SetValue(2, 13500)); // +12V
    PollOnce();
    PollOnce();
    EXPECT_EQ(CountEvents(kRecordBase + 2), 1);       // the error itself
    EXPECT_EQ(CountEvents(kRecordBase + 256 + 2), 1); // the alarm output ("Alarm" is on by default)
    EXPECT_EQ(m_dlg->m_Event.m_nRecordFlag[2], 1);
    EXPECT_EQ(Snapshot().outputs[3].level, 1); // alarm output on

    Reset();
    EXPECT_EQ(m_dlg->m_Event.m_nRecordFlag[2], 0);
    EXPECT_EQ(Snapshot().outputs[3].level, 0); // the reset switched it off
    PollOnce();                                // still failing: a new error period
    EXPECT_EQ(CountEvents(kRecordBase + 2), 2);
    EXPECT_EQ(Snapshot().outputs[3].level, 1);
}

TEST_F(MonitorEventsTest, NoErrorRecordWhenEventIsOff) {
    SetSetting("VOLT", "Event", "0");
    Start(false);
    ASSERT_TRUE(m_board->SetValue(2, 13500));
    PollOnce();
    EXPECT_EQ(CountEvents(kRecordBase + 2), 0);
    EXPECT_EQ(m_dlg->m_nLatched[2], 1);
    EXPECT_EQ(Snapshot().outputs[3].level, 1); // the actions do not depend on "Event"
}

TEST_F(MonitorEventsTest, MirrorChannelWritesNoRecordThroughTheChannelStep) {
    SetSetting("MIRROR", "Flag", "1");
    SetSetting("MIRROR", "Event", "1");
    Start(true);
    ASSERT_EQ(m_dlg->m_bMirrorDriver, 1);
    ASSERT_TRUE(m_board->RaiseEvent(13));
    PollOnce();
    EXPECT_EQ(m_dlg->m_nLatched[13], 1);
    EXPECT_EQ(m_dlg->m_bErrorShown, 1);
    EXPECT_EQ(CountEvents(kRecordBase + 13), 0);
    EXPECT_EQ(m_dlg->m_Event.m_nRecordFlag[13], 0);
}

TEST_F(MonitorEventsTest, BuzzerStartsAndBuzzerOffStopsItUntilAChannelCallsForItAgain) {
    SetSetting("VOLT", "Buzzer", "1");
    Start(true);
    ASSERT_TRUE(m_board->SetValue(2, 13500));
    PollOnce();
    EXPECT_EQ(CQV_Beep::GetStartBuzzerFlag(), 1);
    ASSERT_NE(m_dlg->m_Event.m_pBeep, nullptr);
    EXPECT_TRUE(Enabled(IDC_BUZZER_OFF));
    PollOnce();
    EXPECT_TRUE(Enabled(IDC_BUZZER_OFF)); // step 2 follows the flag

    m_dlg->OnBuzzerOff();
    EXPECT_EQ(CQV_Beep::GetStartBuzzerFlag(), 0);
    EXPECT_FALSE(Enabled(IDC_BUZZER_OFF));
    PollOnce(); // +12V already called for it once: silence stays
    EXPECT_EQ(CQV_Beep::GetStartBuzzerFlag(), 0);
    EXPECT_FALSE(Enabled(IDC_BUZZER_OFF));

    ASSERT_TRUE(m_board->SetValue(0, 4000)); // +3.3V fails now
    PollOnce();
    EXPECT_EQ(CQV_Beep::GetStartBuzzerFlag(), 1);
    EXPECT_TRUE(Enabled(IDC_BUZZER_OFF));
    Reset();
    EXPECT_EQ(CQV_Beep::GetStartBuzzerFlag(), 0);
    EXPECT_FALSE(Enabled(IDC_BUZZER_OFF));
}

TEST_F(MonitorEventsTest, PopupStaysWhenTheWindowIsMinimizedAndResetClosesIt) {
    SetSetting("VOLT", "Message", "1");
    Start(true);
    m_dlg->ShowWindow(SW_SHOW);
    ASSERT_TRUE(m_board->SetValue(2, 13500));
    PollOnce();
    CQV_PopupMsgbox* popup = m_dlg->m_Event.m_pPopupMsgbox;
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetSafeHwnd(), 0u);
    EXPECT_EQ(popup->m_nLineCount, 1);
    m_dlg->OnMinimize();
    qv::window::PumpMessages();
    EXPECT_FALSE(m_dlg->IsWindowVisible());
    EXPECT_TRUE(popup->IsWindowVisible());

    Reset();
    EXPECT_EQ(popup->GetSafeHwnd(), 0u);
    EXPECT_EQ(m_dlg->m_Event.m_nPopupCreated, 0);
}

TEST_F(MonitorEventsTest, AShutdownDelaysTheNextPollToTenSeconds) {
    SetSetting("VOLT", "Shutdown", "1");
    Start(true);
    const auto logged = Snapshot().powerLogCount;
    ASSERT_TRUE(m_board->SetValue(2, 13500));
    PollOnce();
    EXPECT_EQ(Snapshot().powerLogCount, logged + 1); // the request, recorded only
    EXPECT_EQ(m_dlg->m_Event.m_nShutdownStartFlag, 0);
    const int polls = m_dlg->m_nPolls;
    qv::window::PumpMessagesFor(1800);
    EXPECT_EQ(m_dlg->m_nPolls, polls);           // no poll a second later
    EXPECT_TRUE(m_dlg->KillTimer(kPollTimerId)); // but one is due

    // Without a shutdown the usual second.
    SetSetting("VOLT", "Shutdown", "0");
    PollOnce();
    EXPECT_TRUE(qv::window::PumpMessagesUntil([&] { return m_dlg->m_nPolls > polls + 1; }, 1800));
}
