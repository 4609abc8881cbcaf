// One poll's driver calls on the simulated board (PollScope): what the poll sees of changes made
// by another process, by its own writes and by a countdown running out, and the masks it hands
// every second. A second Board on the same file is the other process: a connection of its own.
#include "devices/common/PollScope.h"
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/sim/Board.h"
#include "platform/StoreWait.h"
#include "tests/platform/StoreLock.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using namespace qv::sim;
using qv::dev::PollScope;

class SimPollTest : public qv::test::StateDirTest {
protected:
    void SetUp() override {
        SetProcessClock(&m_clock);
        ASSERT_EQ(m_drv.GetDrvHandle(), 0);
    }
    void TearDown() override { SetProcessClock(nullptr); }

    int Volt(int channel) {
        int mv = -1;
        EXPECT_EQ(m_drv.GetCurrentVolt(channel, &mv), 1);
        return mv;
    }
    int Event(int channel) {
        int state = -1;
        EXPECT_EQ(m_drv.GetEvent(channel, &state), 1);
        return state;
    }
    int Alarm() {
        int level = -1;
        EXPECT_EQ(m_drv.GetWarningOut(3, &level), 1);
        return level;
    }

    ManualClock m_clock;
    Board m_other{Board::DefaultPath(), m_clock};
    CQV_Ioctl m_drv;
};

TEST_F(SimPollTest, AChangeByAnotherProcessIsSeenByTheNextPoll) {
    {
        PollScope poll;
        EXPECT_EQ(Volt(2), 12000);
        ASSERT_TRUE(m_other.SetValue(2, 13500));
        ASSERT_TRUE(m_other.SetCallFailing(Call::GetCurrentTemp, true));
    }
    PollScope next;
    EXPECT_EQ(Volt(2), 13500);
    EXPECT_EQ(Event(2), 1);
    int celsius = 0;
    EXPECT_EQ(m_drv.GetCurrentTemp(7, &celsius), 0);
}

TEST_F(SimPollTest, AWriteInAPollIsSeenByTheReadsAfterIt) {
    PollScope poll;
    EXPECT_EQ(Alarm(), 0);
    ASSERT_TRUE(m_other.SetValue(2, 13500)); // meanwhile, by another process
    ASSERT_EQ(m_drv.SetWarningOut(3, 1), 1);
    EXPECT_EQ(Alarm(), 1);
    EXPECT_EQ(Volt(2), 13500); // the write ended the poll's snapshot
}

// Between polls this thread also calls the driver outside any poll (a button's handler); its own
// commits leave data_version as it was, yet the next poll sees them.
TEST_F(SimPollTest, ACallBetweenPollsIsSeenByTheNext) {
    {
        PollScope poll;
        EXPECT_EQ(Alarm(), 0);
        EXPECT_EQ(Volt(2), 12000);
    }
    ASSERT_EQ(m_drv.SetWarningOut(3, 1), 1);
    {
        PollScope poll;
        EXPECT_EQ(Alarm(), 1);
        ASSERT_EQ(m_drv.SetWarningOut(3, 0), 1);
    }
    PollScope poll;
    EXPECT_EQ(Alarm(), 0) << "a poll's own write is kept for the polls after it";
}

TEST_F(SimPollTest, ACountdownRunningOutDuringAPollIsSettledAtTheNextCall) {
    ASSERT_EQ(m_drv.SetWdtMask(3, 0), 1); // expiry switches the alarm output on
    ASSERT_EQ(m_drv.SetWdtCounter(5), 1);
    PollScope poll;
    EXPECT_EQ(Event(11), 0);
    m_clock.Advance(5000);
    EXPECT_EQ(Event(11), 1);
    EXPECT_EQ(Alarm(), 1);
    int running = -1;
    ASSERT_EQ(m_drv.RunningWdt(&running), 1);
    EXPECT_EQ(running, 0);
    const std::optional<BoardSnapshot> s = m_other.Snapshot();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->watchdog.expiries, 1);
}

// While another process holds the board's write lock, a poll's masks that change nothing are
// answered at once; only a mask that changes needs the lock.
TEST_F(SimPollTest, UnchangedMasksNeedNoWrite) {
    qv::SetThreadStoreWaitLimit(std::chrono::milliseconds(50));
    ASSERT_EQ(m_drv.SetWdtMask(2, 0), 1);
    qv::test::StoreLock lock(Board::DefaultPath(), qv::test::StoreLock::Kind::Write);
    ASSERT_TRUE(lock.Held());
    {
        PollScope poll;
        EXPECT_EQ(m_drv.SetWdtMask(2, 0), 1);
        EXPECT_EQ(m_drv.SetWdtMask(3, 1), 1);
        EXPECT_EQ(m_drv.SetWdtResetMask(1), 1);
        EXPECT_EQ(m_drv.SetUniversalInMask(1, 1), 1);
        EXPECT_EQ(m_drv.SetUniversalInMask(2, 1), 1);
        EXPECT_EQ(m_drv.SetResetMask(1), 1);
        EXPECT_EQ(m_drv.SetWdtMask(3, 0), 0); // a change: the lock is held
    }
    lock.Release();
    {
        PollScope poll;
        EXPECT_EQ(m_drv.SetWdtMask(3, 0), 1);
        ASSERT_TRUE(m_other.SetCallFailing(Call::SetResetMask, true));
    }
    PollScope poll;
    EXPECT_EQ(m_drv.SetResetMask(1), 0); // unchanged, yet made to fail
    const std::optional<BoardSnapshot> s = m_other.Snapshot();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->watchdog.maskAlarm, 0);
    EXPECT_EQ(s->watchdog.maskLamp, 0);
}

} // namespace
