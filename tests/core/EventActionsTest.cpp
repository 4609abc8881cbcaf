// The engine's action steps and end-of-poll operations one by one: buzzer restarts, the one popup
// window, the shutdown request and the privilege around it, the event-log writers.
#include "core/CQV_Beep.h"
#include "core/CQV_Event.h"
#include "platform/EventLog.h"
#include "platform/EventLogReader.h"
#include "platform/Power.h"
#include "tests/core/EventTestSupport.h"

#include <gtest/gtest.h>

using qv::test::ActionTest;
using qv::test::PopupLines;
using qv::test::Store;

namespace {

// A failed read is reported by the EXPECT, which does not end the test. An empty result gives a
// default record, so the caller then compares blank fields and back() is not called on an empty
// vector.
qv::EventRecord LastRecord() {
    std::vector<qv::EventRecord> records;
    EXPECT_EQ(qv::EventLogReader().ReadLast(1, records), qv::EventLogReader::Status::Ok);
    return records.empty() ? qv::EventRecord{} : records.back();
}

} // namespace

// Every test gets a new fixture, and with it an Installation of its own: event log, power log and
// settings start afresh, so exact lists can be expected below.
class EventActions : public ActionTest {};

TEST_F(EventActions, StartBuzzerReplacesTheWindowAndRestartsAfterBuzzerOff) {
    CQV_Event engine;
    ASSERT_EQ(engine.StartBuzzer(), 1);
    const HWND first = engine.m_pBeep->GetSafeHwnd();
    ASSERT_TRUE(IsWindow(first));
    // This clears only the shared flag. The test pumps no messages afterwards, so the window's own
    // timer has no chance to remove it: when the handle is dead below, the second StartBuzzer
    // destroyed it.
    CQV_Beep::StopBuzzer(); // "Buzzer Off"
    EXPECT_EQ(engine.StartBuzzer(), 1);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(engine.m_pBeep->GetSafeHwnd()));
    EXPECT_EQ(g_nBuzzerStartFlag, 1);
}

TEST_F(EventActions, AnotherEngineKeepingTheBuzzerGoingMakesNoSecondWindow) {
    CQV_Event first;
    CQV_Event second; // constructing an engine clears the flag, so both exist before either starts
    ASSERT_EQ(first.StartBuzzer(), 1);
    // The first engine has already set the shared flag to 1, so this start returns 0. The object
    // is created all the same, only without a window, hence the pointer check before its handle is
    // read.
    EXPECT_EQ(second.StartBuzzer(), 0);
    ASSERT_NE(second.m_pBeep, nullptr);
    EXPECT_EQ(second.m_pBeep->GetSafeHwnd(), 0u);
    EXPECT_EQ(g_nBuzzerStartFlag, 1);
}

TEST_F(EventActions, TwoChannelsInOnePollShareOneWindowInCallOrder) {
    Store({{"VOLT", "Message", "1"}, {"TEMP", "Message", "1"}});
    CQV_Event engine;
    // Channel 8 comes before channel 2 on purpose: lines sorted by channel number would show the
    // +12V text first and fail the comparison.
    engine.ChkEvent(1, 8);
    ASSERT_NE(engine.m_pPopupMsgbox, nullptr);
    const HWND window = engine.m_pPopupMsgbox->GetSafeHwnd();
    engine.ChkEvent(1, 2);
    EXPECT_EQ(engine.m_pPopupMsgbox->GetSafeHwnd(), window);
    EXPECT_EQ(PopupLines(engine.m_pPopupMsgbox),
              (std::vector<std::string>{"CPU Temperature Error", "+12V Power Supply Error"}));
    EXPECT_TRUE(engine.m_pPopupMsgbox->IsWindowVisible());
}

TEST_F(EventActions, AfterTheResetClosedThePopupANewErrorGetsAFreshWindowWithOneLine) {
    Store({{"VOLT", "Message", "1"}});
    CQV_Event engine;
    engine.ChkEvent(1, 2);
    // Two lines stand in the old popup, so a line carried over into the new window would show up
    // in the final comparison.
    engine.ChkEvent(1, 3);
    const HWND old = engine.m_pPopupMsgbox->GetSafeHwnd();
    engine.m_pPopupMsgbox->ClosePopupMsgbox();
    // Closing the window is not enough: the channels must also forget that they have started, or
    // the ChkEvent(1, 3) below would count as the same error period and open no popup.
    engine.ClearEventFlag();
    EXPECT_FALSE(IsWindow(old));

    engine.ChkEvent(1, 3);
    ASSERT_NE(engine.m_pPopupMsgbox, nullptr);
    EXPECT_TRUE(IsWindow(engine.m_pPopupMsgbox->GetSafeHwnd()));
    EXPECT_EQ(PopupLines(engine.m_pPopupMsgbox), std::vector<std::string>{"-5.0V Power Supply Error"});
}

TEST_F(EventActions, ShutdownIsCarriedOutOnlyWhenRequestedAndThePrivilegeIsDroppedAfter) {
    Store({{"WDT", "Shutdown", "1"}});
    CQV_Event engine;
    // Nothing is requested yet. Had this call reached the system, the power log would hold two
    // entries below and not one.
    EXPECT_EQ(engine.StartShutdown(), 0);
    engine.ChkEvent(1, 11);
    EXPECT_EQ(engine.m_nShutdownStartFlag, 1);
    EXPECT_EQ(engine.StartShutdown(), 1);
    EXPECT_EQ(engine.m_nShutdownStartFlag, 1); // the monitor clears it
    // The logged value 1 is EWX_SHUTDOWN alone, without the force bit.
    EXPECT_EQ(qv::test::PowerRequests(), std::vector<int>{1});

    // The engine enabled the privilege only around its own request.
    EXPECT_FALSE(ExitWindowsEx(EWX_SHUTDOWN, 0));
    EXPECT_EQ(GetLastError(), ERROR_PRIVILEGE_NOT_HELD);
    // The list is unchanged because the refused request leaves no entry.
    EXPECT_EQ(qv::test::PowerRequests(), std::vector<int>{1});

    // Only the request flag is cleared, not the channel's memory of having asked, so the next
    // ChkEvent leaves the flag at 0 and StartShutdown has nothing to do.
    engine.SetShutdownStartFlag(0);
    engine.ChkEvent(1, 11); // the channel requested already in this error period
    EXPECT_EQ(engine.StartShutdown(), 0);
}

TEST_F(EventActions, RecordsCarryTheErrorIdentifierAndTheirStrings) {
    CQV_Event engine;
    engine.RecordEventViewer(770);
    qv::EventRecord r = LastRecord();
    EXPECT_EQ(r.source, "Orvane");
    // The identifier is 0xC0000000 plus the code: 770 is 0x302, which gives 0xC0000302. Code 14
    // below gives 0xC000000E in the same way.
    EXPECT_EQ(r.eventId, 0xC0000302u);
    EXPECT_EQ(r.type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(r.category, 0);
    EXPECT_EQ(r.strings, std::vector<std::string>{"System Error"});
    EXPECT_TRUE(r.data.empty());

    char data[] = {1, 2, 3};
    engine.RecordEventViewerSmart(14, 3, data, "Disk 0 attribute 5 over its threshold");
    r = LastRecord();
    EXPECT_EQ(r.eventId, 0xC000000Eu);
    EXPECT_EQ(r.strings, std::vector<std::string>{"Disk 0 attribute 5 over its threshold"});
    EXPECT_EQ(r.data, (std::vector<std::uint8_t>{1, 2, 3}));

    engine.RecordEventViewerSmart(14, -5, data, "negative size"); // written without data
    r = LastRecord();
    EXPECT_EQ(r.strings, std::vector<std::string>{"negative size"});
    EXPECT_TRUE(r.data.empty());
}

TEST_F(EventActions, DestroyingTheEngineTakesItsWindowsAlong) {
    Store({{"VOLT", "Message", "1"}});
    // The handles live outside the inner block, so they can still be asked about after the
    // engine's destructor has run.
    HWND popup = 0, beep = 0;
    {
        CQV_Event engine;
        engine.ChkEvent(1, 2);
        engine.StartBuzzer();
        popup = engine.m_pPopupMsgbox->GetSafeHwnd();
        beep = engine.m_pBeep->GetSafeHwnd();
        // Both windows must be alive here, otherwise the checks after the block would pass for
        // windows that were never created.
        ASSERT_TRUE(IsWindow(popup) && IsWindow(beep));
    }
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsWindow(beep));
}
