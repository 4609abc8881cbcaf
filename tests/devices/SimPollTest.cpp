// One poll's driver calls on the simulated board (the driver's BeginPoll to EndPoll): what the
// poll sees of changes made by another process, by its own writes and by a countdown running
// out, and the masks it hands every second. A second Board on the same file is the other process: a
// connection of its own.
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/sim/Board.h"
#include "platform/StoreWait.h"
#include "tests/platform/StoreLock.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

namespace {

using namespace qv::sim;

// The driver's calls from here to the end of the scope are one poll.
class PollScope {
public:
    explicit PollScope(CQV_Ioctl& drv) : m_drv(drv) { EXPECT_EQ(m_drv.BeginPoll(), 1); }
    ~PollScope() { m_drv.EndPoll(); }
    PollScope(const PollScope&) = delete;
    PollScope& operator=(const PollScope&) = delete;

private:
    CQV_Ioctl& m_drv;
};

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
        PollScope poll(m_drv);
        EXPECT_EQ(Volt(2), 12000);
        ASSERT_TRUE(m_other.SetValue(2, 13500));
        ASSERT_TRUE(m_other.SetCallFailing(Call::GetCurrentTemp, true));
    }
    PollScope next(m_drv);
    EXPECT_EQ(Volt(2), 13500);
    EXPECT_EQ(Event(2), 1);
    int celsius = 0;
    EXPECT_EQ(m_drv.GetCurrentTemp(7, &celsius), 0);
}

TEST_F(SimPollTest, AWriteInAPollIsSeenByTheReadsAfterIt) {
    PollScope poll(m_drv);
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
        PollScope poll(m_drv);
        EXPECT_EQ(Alarm(), 0);
        EXPECT_EQ(Volt(2), 12000);
    }
    ASSERT_EQ(m_drv.SetWarningOut(3, 1), 1);
    {
        PollScope poll(m_drv);
        EXPECT_EQ(Alarm(), 1);
        ASSERT_EQ(m_drv.SetWarningOut(3, 0), 1);
    }
    PollScope poll(m_drv);
    EXPECT_EQ(Alarm(), 0) << "a poll's own write is kept for the polls after it";
}

// A poll after one that read its rows, with nothing committed since, starts from the rows kept
// without a transaction and reads a row not kept in one begun then: a change another process makes
// meanwhile reaches the next poll, for the rows kept as for the new one, and the countdown runs on.
TEST_F(SimPollTest, AChangeDuringAPollBegunFromTheRowsKeptReachesTheNext) {
    ASSERT_EQ(m_drv.SetWdtMask(3, 0), 1);
    ASSERT_EQ(m_drv.SetWdtCounter(5), 1);
    {
        PollScope poll(m_drv);
        EXPECT_EQ(Volt(2), 12000);
        EXPECT_EQ(Alarm(), 0);
    }
    {
        PollScope poll(m_drv);
        EXPECT_EQ(Volt(2), 12000);
        ASSERT_TRUE(m_other.SetValue(2, 13500)); // meanwhile, by another process
        ASSERT_TRUE(m_other.SetValue(3, -5200));
        Volt(3);
    }
    m_clock.Advance(5000);
    PollScope poll(m_drv);
    EXPECT_EQ(Volt(2), 13500);
    EXPECT_EQ(Volt(3), -5200);
    EXPECT_EQ(Event(11), 1);
    EXPECT_EQ(Alarm(), 1);
}

TEST_F(SimPollTest, ACountdownRunningOutDuringAPollIsSettledAtTheNextCall) {
    ASSERT_EQ(m_drv.SetWdtMask(3, 0), 1); // expiry switches the alarm output on
    ASSERT_EQ(m_drv.SetWdtCounter(5), 1);
    PollScope poll(m_drv);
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
        PollScope poll(m_drv);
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
        PollScope poll(m_drv);
        EXPECT_EQ(m_drv.SetWdtMask(3, 0), 1);
        ASSERT_TRUE(m_other.SetCallFailing(Call::SetResetMask, true));
    }
    PollScope poll(m_drv);
    EXPECT_EQ(m_drv.SetResetMask(1), 0); // unchanged, yet made to fail
    const std::optional<BoardSnapshot> s = m_other.Snapshot();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->watchdog.maskAlarm, 0);
    EXPECT_EQ(s->watchdog.maskLamp, 0);
}

// What another process changes between two polls, after a first poll that has read (and kept)
// every row the second one reads: the second poll sees the board as it now is.
TEST_F(SimPollTest, EveryChangeBetweenPollsReachesTheNext) {
    struct Case {
        const char* what;
        std::function<bool(Board&)> before; // before the first poll
        std::function<bool(Board&, ManualClock&)> change;
        int volt, event11, alarm; // as the second poll reads them; -1: the call fails
    };
    const Case cases[] = {
        {"a reset board", [](Board& b) { return b.SetValue(2, 13500); },
         [](Board& b, ManualClock&) { return b.Reset(); }, 12000, 0, 0},
        {"a call no longer failing", [](Board& b) { return b.SetCallFailing(Call::GetCurrentVolt, true); },
         [](Board& b, ManualClock&) { return b.SetCallFailing(Call::GetCurrentVolt, false); }, 12000, 0, 0},
        {"a call made to fail", [](Board&) { return true; },
         [](Board& b, ManualClock&) { return b.SetCallFailing(Call::GetCurrentVolt, true); }, -1, 0, 0},
        {"a countdown run out", [](Board&) { return true; },
         [](Board&, ManualClock& c) {
             c.Advance(5000);
             return true;
         },
         12000, 1, 1},
    };
    auto read = [this](Call call) {
        int v = -1;
        int ok = 0;
        if (call == Call::GetCurrentVolt)
            ok = m_drv.GetCurrentVolt(2, &v);
        else if (call == Call::GetEvent)
            ok = m_drv.GetEvent(11, &v);
        else
            ok = m_drv.GetWarningOut(3, &v);
        return ok == 1 ? v : -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_other.Reset());
        ASSERT_EQ(m_drv.SetWdtMask(3, 0), 1); // expiry switches the alarm output on
        ASSERT_EQ(m_drv.SetWdtCounter(5), 1);
        ASSERT_TRUE(c.before(m_other));
        {
            PollScope poll(m_drv);
            for (Call call : {Call::GetCurrentVolt, Call::GetEvent, Call::GetWarningOut})
                read(call);
        }
        ASSERT_TRUE(c.change(m_other, m_clock));
        PollScope poll(m_drv);
        EXPECT_EQ(read(Call::GetCurrentVolt), c.volt);
        EXPECT_EQ(read(Call::GetEvent), c.event11);
        EXPECT_EQ(read(Call::GetWarningOut), c.alarm);
    }
}

} // namespace
