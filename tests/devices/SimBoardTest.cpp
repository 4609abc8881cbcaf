// The simulated board's behaviour, in-process with a clock the test moves.
#include "devices/common/ChannelTable.h"
#include "devices/sim/Board.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fcntl.h>

#include <chrono>
#include <ostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace qv::sim;

// The clock is declared before the board because members are built in declaration order and
// destroyed in reverse: the board is handed the clock and must not outlive it. Time moves only by
// Advance, so deadlines can be hit to the millisecond.
class SimBoardTest : public qv::test::StateDirTest {
protected:
    ManualClock m_clock;
    Board m_board{Board::DefaultPath(), m_clock};

    // A failed snapshot is reported with the board's error and replaced by an empty one, so the
    // caller's checks still run instead of reading an empty optional.
    BoardSnapshot Snap() {
        auto s = m_board.Snapshot();
        EXPECT_TRUE(s.has_value()) << m_board.Error();
        return s.value_or(BoardSnapshot{});
    }
    // Reads the event through the driver interface rather than a snapshot. A call that fails
    // without writing leaves -1, which matches neither event state.
    int Event(int channel) {
        int state = -1;
        EXPECT_TRUE(m_board.Driver().Event(channel, state));
        return state;
    }
};

TEST_F(SimBoardTest, FreshBoardHasTheFactoryReadingsAndNoEvent) {
    ASSERT_TRUE(m_board.IsOpen()) << m_board.Error();
    const BoardSnapshot s = Snap();
    for (int c = 0; c < kReadingCount; ++c) {
        EXPECT_EQ(s.channels[c].value, qv::ChannelAt(c).nominal) << c;
        EXPECT_EQ(s.channels[c].upper, qv::ChannelAt(c).upper) << c;
    }
    // The loop compares the board with the channel table and would follow a mistake in that table.
    // These fixed numbers pin a few entries independently.
    EXPECT_EQ(s.channels[2].value, 12000);
    // On a negative supply, lower means numerically lower: -5500 is the bottom of the window
    // although its magnitude is the larger.
    EXPECT_EQ(s.channels[3].lower, -5500);
    EXPECT_EQ(s.channels[8].upper, 64);
    // This loop uses the full channel count, as events also exist for channels without a reading,
    // such as the inputs, the backlight and the watchdog.
    for (int c = 0; c < qv::kChannelCount; ++c)
        EXPECT_EQ(Event(c), 0) << c;
    EXPECT_EQ(ModelOf(s.disks[0].identify), "QV-SIM DISK 0");
    EXPECT_EQ(s.board.versionMajor, 1);
    EXPECT_EQ(s.board.versionMinor, 0);
}

// A reading that leaves its window latches the event; coming back does not clear it.
struct WindowCase {
    int channel;
    int value;
    // The event state expected after the reading has returned to nominal: 1 if the value lay
    // outside the window, otherwise 0.
    int failed;
};

std::ostream& operator<<(std::ostream& os, const WindowCase& c) {
    return os << "channel " << c.channel << " at " << c.value;
}

class SimBoardWindowTest : public SimBoardTest, public ::testing::WithParamInterface<WindowCase> {};

// Channel 0 at 3601 exceeds its upper limit of 3600 and latches; going back to 3300 leaves the
// event at 1. At 3600 nothing latches, so 0 is read at the end.
TEST_P(SimBoardWindowTest, LatchesOutsideTheLimitsOnly) {
    const WindowCase c = GetParam();
    ASSERT_TRUE(m_board.SetValue(c.channel, c.value));
    ASSERT_TRUE(m_board.SetValue(c.channel, qv::ChannelAt(c.channel).nominal)); // back inside
    EXPECT_EQ(Event(c.channel), c.failed);
}

// Cases sit on both sides of a limit to show that the limits themselves are inside. For channel 3
// the window is -5500 to -4500: -4499 is above it and -5501 below it.
INSTANTIATE_TEST_SUITE_P(Limits, SimBoardWindowTest,
                         ::testing::Values(WindowCase{0, 3600, 0}, WindowCase{0, 3601, 1},
                                           WindowCase{0, 3000, 0}, WindowCase{0, 2999, 1},
                                           WindowCase{2, 13500, 1}, WindowCase{3, -4500, 0},
                                           WindowCase{3, -4499, 1}, WindowCase{3, -5501, 1},
                                           WindowCase{4, -13201, 1}, WindowCase{6, 1610, 0},
                                           WindowCase{6, 1389, 1}, WindowCase{7, 50, 0}, WindowCase{7, 51, 1},
                                           WindowCase{8, -40, 0})); // temperatures have no lower limit

// A board.db replaced under a running program is the board from then on (within half a second).
TEST_F(SimBoardTest, AReplacedBoardFileIsFollowed) {
    // Reading first makes sure the board is already using the original file when that file is
    // replaced.
    ASSERT_EQ(Snap().channels[2].value, 12000);
    const std::string other = m_state.path() + "/other";
    ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
    {
        // The scope closes this connection before the rename. When the last connection closes,
        // SQLite normally folds the write-ahead log into the database, so board.db alone then
        // carries the 13500.
        Board replacement(other + "/board.db", m_clock);
        ASSERT_TRUE(replacement.SetValue(2, 13500));
    }
    // SQLite finds these side files by name. Left in place, the old board's log and index would
    // sit beside the new database. One that does not exist is no error here, so the result is
    // ignored.
    for (const char* file : {"board.db-wal", "board.db-shm"})
        ::unlink(m_state.file(file).c_str());
    // The rename replaces the directory entry in one step, while a connection already open still
    // refers to the old file. The board has to notice that the path now leads to another one.
    ASSERT_EQ(::rename((other + "/board.db").c_str(), m_state.file("board.db").c_str()), 0);
    // This wait is in real time, as the manual clock does not move by itself; 600 ms leaves a
    // margin over the half second allowed.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(Snap().channels[2].value, 13500);
}

TEST_F(SimBoardTest, ClearKeepsTheEventWhileTheReadingIsStillOut) {
    ASSERT_TRUE(m_board.SetValue(2, 13500));
    // The clear succeeds as a call, but 13500 is still above the limit, so the event reads 1
    // again. It takes a reading back inside and then a second clear to reach 0.
    ASSERT_TRUE(m_board.Driver().ClearEvent(2));
    EXPECT_EQ(Event(2), 1);
    ASSERT_TRUE(m_board.SetValue(2, 12000));
    EXPECT_EQ(Event(2), 1); // latched until cleared
    ASSERT_TRUE(m_board.Driver().ClearEvent(2));
    EXPECT_EQ(Event(2), 0);
}

TEST_F(SimBoardTest, NarrowingTheLimitsLatchesAReadingNowOutside) {
    // The arguments are upper, then lower. The reading itself is untouched: the factory value of
    // channel 5 simply lies outside the new window of 1150 to 1240, and that alone latches the
    // event.
    ASSERT_TRUE(m_board.SetLimits(5, 1240, 1150));
    EXPECT_EQ(Event(5), 1);
    EXPECT_FALSE(m_board.SetLimits(5, 1100, 1150)); // upper below lower
    // The refused pair must leave no half-applied change, so the upper limit is still 1240 and not
    // 1100.
    EXPECT_EQ(Snap().channels[5].upper, 1240);
}

TEST_F(SimBoardTest, HandRaisedEventsStayUntilCleared) {
    // Nothing measured stands behind these two channels in this test, so one clear is enough,
    // unlike a reading that is still out of range. Channel 15 is past the last one and is refused.
    for (int c : {13, 14}) {
        ASSERT_TRUE(m_board.RaiseEvent(c));
        EXPECT_EQ(Event(c), 1);
        ASSERT_TRUE(m_board.ClearEvent(c));
        EXPECT_EQ(Event(c), 0);
    }
    EXPECT_FALSE(m_board.RaiseEvent(15));
}

TEST_F(SimBoardTest, UniversalInputLatchesOnlyWhenNotMasked) {
    BoardDriver& d = m_board.Driver();
    // Input 1 reports on event 9 and input 2 on event 10. A mask of 1 holds back the event but not
    // the level, which still reads 1 below.
    ASSERT_TRUE(m_board.SetInput(1, true));
    EXPECT_EQ(Event(9), 0); // masked at power-up
    int level = 0;
    ASSERT_TRUE(d.Input(1, level));
    EXPECT_EQ(level, 1);
    ASSERT_TRUE(d.InputMask(1, 0)); // unmasking an active input latches it
    EXPECT_EQ(Event(9), 1);
    // The input goes inactive before the clear, so no active level is left when the event is
    // expected to read 0.
    ASSERT_TRUE(m_board.SetInput(1, false));
    ASSERT_TRUE(d.ClearEvent(9));
    EXPECT_EQ(Event(9), 0);
    // Input 2 is masked explicitly here instead of relying on the power-up state. Its event stays
    // 0 while masked, and lifting the mask with the input still active latches it.
    ASSERT_TRUE(d.InputMask(2, 1));
    ASSERT_TRUE(m_board.SetInput(2, true));
    EXPECT_EQ(Event(10), 0);
    ASSERT_TRUE(d.InputMask(2, 0));
    EXPECT_EQ(Event(10), 1);
    EXPECT_FALSE(d.InputMask(3, 0));
}

TEST_F(SimBoardTest, BacklightFailureLatchesEvent12) {
    ASSERT_TRUE(m_board.SetBacklightFailed(true));
    int failed = 0;
    ASSERT_TRUE(m_board.Driver().BacklightError(failed));
    EXPECT_EQ(failed, 1);
    // Repairing the backlight does not take the event back: event 12 is read after the failure has
    // gone and is still 1.
    ASSERT_TRUE(m_board.SetBacklightFailed(false));
    EXPECT_EQ(Event(12), 1);
}

TEST_F(SimBoardTest, WatchdogCountsDownFromItsLastReload) {
    BoardDriver& d = m_board.Driver();
    int running = -1;
    ASSERT_TRUE(d.WdtRunning(running));
    EXPECT_EQ(running, 0);
    ASSERT_TRUE(d.WdtReload(5));
    m_clock.Advance(4000);
    // With the start taken as 0, the first deadline is 5000 and this reload at 4000 moves it to
    // 9000. At 8999 the watchdog still runs; at exactly 9000 it has expired.
    ASSERT_TRUE(d.WdtReload(5)); // reloaded in time: 5 s from here
    m_clock.Advance(4999);
    ASSERT_TRUE(d.WdtRunning(running));
    EXPECT_EQ(running, 1);
    EXPECT_EQ(Event(11), 0);
    m_clock.Advance(1);
    ASSERT_TRUE(d.WdtRunning(running));
    EXPECT_EQ(running, 0);
    int timeout = 0;
    ASSERT_TRUE(d.WdtTimeout(timeout));
    EXPECT_EQ(timeout, 1);
    EXPECT_EQ(Event(11), 1);
    const WatchdogRow w = Snap().watchdog;
    EXPECT_EQ(w.reloads, 2);
    // The gap is measured between the two reloads, 4000 ms; the 5000 ms from the last reload to
    // the expiry does not count as one.
    EXPECT_EQ(w.longestGapMs, 4000);
    EXPECT_EQ(w.expiries, 1);
    // 0 and 256 lie just outside the accepted counts. They are tried after the snapshot, so they
    // have no part in the reload count of 2.
    EXPECT_FALSE(d.WdtReload(0));
    EXPECT_FALSE(d.WdtReload(256));
}

// A reload commits nothing to board.db: another connection sees no change of the file (its
// data_version), yet every board object sees the countdown, and an expiry is still settled once.
TEST_F(SimBoardTest, AReloadCommitsNothingAndEveryBoardSeesIt) {
    BoardDriver& d = m_board.Driver();
    ASSERT_TRUE(d.WdtReload(5));
    sqlite3* other = nullptr;
    // The check needs a connection of its own: SQLite's data_version changes when another
    // connection commits, not when the asking connection does.
    ASSERT_EQ(sqlite3_open_v2(Board::DefaultPath().c_str(), &other, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // The statement is prepared and finalised on each call, so no read transaction stays open
    // between the two samples. Without a row the result is -1.
    auto dataVersion = [&] {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(other, "PRAGMA data_version", -1, &stmt, nullptr);
        const sqlite3_int64 v = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return v;
    };
    const sqlite3_int64 before = dataVersion();
    // The reloads come 1 s apart with a 5 s count, so the watchdog cannot expire in between. With
    // the one made before the loop, that gives the 11 checked below.
    for (int i = 0; i < 10; ++i) {
        m_clock.Advance(1000);
        ASSERT_TRUE(d.WdtReload(5));
    }
    EXPECT_EQ(dataVersion(), before) << "a reload wrote board.db";
    sqlite3_close(other);

    Board elsewhere(Board::DefaultPath(), m_clock); // as qvsim sees it
    WatchdogRow w = elsewhere.Snapshot().value_or(BoardSnapshot{}).watchdog;
    EXPECT_EQ(w.running, 1);
    EXPECT_EQ(w.reloads, 11);
    EXPECT_EQ(w.deadlineMs, m_clock.MonotonicMs() + 5000);
    // Exactly 5000 ms reaches the deadline. The other board looks first and settles the expiry;
    // the late reload through the first board must then find it settled and not count a second
    // one.
    m_clock.Advance(5000);
    int running = -1;
    ASSERT_TRUE(elsewhere.Driver().WdtRunning(running));
    EXPECT_EQ(running, 0);
    ASSERT_TRUE(d.WdtReload(5)); // too late: the expiry stands, a new countdown starts
    w = Snap().watchdog;
    EXPECT_EQ(w.expiries, 1);
    EXPECT_EQ(w.running, 1);
    EXPECT_EQ(Event(11), 1);
}

// A process killed while it wrote the countdown leaves it half-written; the next reader mends it
// instead of waiting for a write that never ends.
TEST_F(SimBoardTest, ACountdownLeftHalfWrittenIsRecovered) {
    ASSERT_TRUE(m_board.Driver().WdtReload(5));
    // The countdown lives in a file of its own next to the database, which the reload above has
    // already created; without O_CREAT, a missing file would fail here.
    const int fd = ::open((Board::DefaultPath() + "-countdown").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    std::uint64_t seq = 0;
    // The file starts with a 64-bit sequence number that is odd while a write is under way.
    // Setting the lowest bit turns an even value such as 2 into 3, as if the writer had died
    // before finishing.
    ASSERT_EQ(::pread(fd, &seq, sizeof seq, 0), static_cast<ssize_t>(sizeof seq));
    seq |= 1; // a write under way
    ASSERT_EQ(::pwrite(fd, &seq, sizeof seq, 0), static_cast<ssize_t>(sizeof seq));
    ::close(fd);
    // A newly built board meets the odd number first, as another process would. The reload count
    // is still 1 because the countdown data itself was not altered, and the first board must be
    // able to write again afterwards.
    Board reader(Board::DefaultPath(), m_clock);
    const auto snap = reader.Snapshot();
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(snap->watchdog.reloads, 1);
    EXPECT_TRUE(m_board.Driver().WdtReload(5));
}

TEST_F(SimBoardTest, StoppedWatchdogNeverRunsOut) {
    BoardDriver& d = m_board.Driver();
    // Enabling the alarm gives an expiry something visible to do: had the watchdog run out during
    // the minute below, output 3 would read 1.
    ASSERT_TRUE(d.WdtMask(3, 0));
    ASSERT_TRUE(d.WdtReload(5));
    ASSERT_TRUE(d.WdtStop());
    m_clock.Advance(60'000);
    EXPECT_EQ(Event(11), 0);
    int level = -1;
    ASSERT_TRUE(d.Out(qv::dev::Call::GetWarningOut, 3, level));
    EXPECT_EQ(level, 0);
    // A new countdown after the stop does not count the stop as a gap between reloads.
    ASSERT_TRUE(d.WdtReload(5));
    // 60 s lie between the two reloads, but the stop ended the first countdown, so no gap is
    // recorded.
    EXPECT_EQ(Snap().watchdog.longestGapMs, 0);
}

// What an expiry does follows the masks in force: lamp (2), alarm (3), reset; 0 = enabled.
struct ExpiryCase {
    int maskLamp;
    int maskAlarm;
    int maskReset;
};

std::ostream& operator<<(std::ostream& os, const ExpiryCase& c) {
    return os << "masks lamp " << c.maskLamp << " alarm " << c.maskAlarm << " reset " << c.maskReset;
}

class SimBoardExpiryTest : public SimBoardTest, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(SimBoardExpiryTest, SwitchesWhatTheMasksAllow) {
    const ExpiryCase c = GetParam();
    BoardDriver& d = m_board.Driver();
    // The masks are set before the countdown starts, so they are in force when it runs out, 10 s
    // later to the millisecond.
    ASSERT_TRUE(d.WdtMask(2, c.maskLamp));
    ASSERT_TRUE(d.WdtMask(3, c.maskAlarm));
    ASSERT_TRUE(d.WdtResetMask(c.maskReset));
    ASSERT_TRUE(d.WdtReload(10));
    m_clock.Advance(10'000);
    int lamp = -1, alarm = -1;
    ASSERT_TRUE(d.Out(qv::dev::Call::GetWarningOut, 2, lamp));
    ASSERT_TRUE(d.Out(qv::dev::Call::GetWarningOut, 3, alarm));
    EXPECT_EQ(lamp, c.maskLamp ? 0 : 1);
    EXPECT_EQ(alarm, c.maskAlarm ? 0 : 1);
    const BoardSnapshot s = Snap();
    EXPECT_EQ(s.watchdog.resets, c.maskReset ? 0 : 1);
    // The kind of the last write tells a line the watchdog switched from one nobody wrote: a
    // masked lamp keeps None, so it was not merely set to 0.
    EXPECT_EQ(s.outputs[2].lastKind, c.maskLamp ? WriteKind::None : WriteKind::Watchdog);
}

// All masked, each action enabled alone, then all enabled: enabling one action must not switch
// another.
INSTANTIATE_TEST_SUITE_P(Masks, SimBoardExpiryTest,
                         ::testing::Values(ExpiryCase{1, 1, 1}, ExpiryCase{0, 1, 1}, ExpiryCase{1, 0, 1},
                                           ExpiryCase{1, 1, 0}, ExpiryCase{0, 0, 0}));

TEST_F(SimBoardTest, ExpiryFoundLateActsAtTheMomentItHappened) {
    BoardDriver& d = m_board.Driver();
    ASSERT_TRUE(d.WdtResetMask(0));
    ASSERT_TRUE(d.WdtReload(5));
    // Taken before the clock moves. The reset belongs to the deadline 5 s after the reload, not to
    // the moment 55 s later when the next call discovers it.
    const std::int64_t expectedUnix = m_clock.UnixMs() + 5000;
    m_clock.Advance(60'000); // nobody looked for a minute
    // The masks handed over now come too late: the reset already happened, the alarm stays off.
    ASSERT_TRUE(d.WdtMask(3, 0));
    // The overdue expiry has to be settled under the old masks before new ones are stored.
    // Otherwise this mask would suppress the reset, and the line above would switch the alarm on.
    ASSERT_TRUE(d.WdtResetMask(1));
    const BoardSnapshot s = Snap();
    EXPECT_EQ(s.watchdog.resets, 1);
    EXPECT_EQ(s.watchdog.lastResetUnixMs, expectedUnix);
    EXPECT_EQ(s.outputs[3].level, 0);
    // A reload starts a new countdown; the timeout stays latched until its event is cleared.
    ASSERT_TRUE(d.WdtReload(5));
    int timeout = 0;
    ASSERT_TRUE(d.WdtTimeout(timeout));
    EXPECT_EQ(timeout, 1);
    // Clearing event 11 also clears the timeout flag; the reload alone left it at 1.
    ASSERT_TRUE(d.ClearEvent(11));
    ASSERT_TRUE(d.WdtTimeout(timeout));
    EXPECT_EQ(timeout, 0);
    EXPECT_EQ(Event(11), 0);
}

TEST_F(SimBoardTest, ExpirySeenByAnotherConnectionIsSettledOnce) {
    Board other(Board::DefaultPath(), m_clock);
    ASSERT_TRUE(m_board.Driver().WdtResetMask(0));
    ASSERT_TRUE(m_board.Driver().WdtReload(1));
    m_clock.Advance(1500);
    int running = -1;
    // This call, on the second board, finds the expiry 500 ms late and settles it. The snapshots
    // that follow on both boards must not settle it again, so resets and expiries both stay at 1.
    ASSERT_TRUE(other.Driver().WdtRunning(running));
    EXPECT_EQ(running, 0);
    EXPECT_EQ(Snap().watchdog.resets, 1);
    ASSERT_TRUE(other.Snapshot().has_value());
    EXPECT_EQ(Snap().watchdog.expiries, 1);
}

// Plain writes set the line to the value, inverted writes to its opposite.
struct OutputCase {
    int output;
    bool inverted;
    int value;
    // The level expected on the line, which for inverted writes is the opposite of the value.
    int level;
};

std::ostream& operator<<(std::ostream& os, const OutputCase& c) {
    return os << "output " << c.output << (c.inverted ? " inverted " : " plain ") << c.value;
}

class SimBoardOutputTest : public SimBoardTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(SimBoardOutputTest, LineLevelAndCallKind) {
    const OutputCase c = GetParam();
    BoardDriver& d = m_board.Driver();
    // The Call and the inverted flag are chosen together, since the board receives both and they
    // have to agree.
    ASSERT_TRUE(d.SetOut(c.inverted ? qv::dev::Call::SetWarningOutInvert : qv::dev::Call::SetWarningOut,
                         c.output, c.value, c.inverted));
    int level = -1;
    ASSERT_TRUE(d.Out(qv::dev::Call::GetWarningOut, c.output, level));
    EXPECT_EQ(level, c.level);
    const OutputRow o = Snap().outputs[static_cast<size_t>(c.output)];
    EXPECT_EQ(o.lastKind, c.inverted ? WriteKind::Inverted : WriteKind::Plain);
    // The record keeps the value as the caller passed it, not the resulting level: an inverted 0
    // is stored as 0 while the line reads 1.
    EXPECT_EQ(o.lastValue, c.value);
    EXPECT_EQ(o.writes, 1);
}

// Writing a plain 0 leaves the line at its power-up level, so for that case it is the call kind
// and the write count that prove the write arrived.
INSTANTIATE_TEST_SUITE_P(Outputs, SimBoardOutputTest,
                         ::testing::Values(OutputCase{3, false, 1, 1}, OutputCase{3, false, 0, 0},
                                           OutputCase{3, true, 0, 1}, OutputCase{3, true, 1, 0},
                                           OutputCase{2, false, 1, 1}, OutputCase{2, true, 0, 1},
                                           OutputCase{2, true, 1, 0}));

// Output 1 is the universal output, 2 and 3 the warning outputs; only those have an inverted write.
TEST_F(SimBoardTest, ThreeOutputsAndOnlyTheWarningOnesInverted) {
    BoardDriver& d = m_board.Driver();
    int v = -1;
    // Output 1 exists but takes no inverted write, whereas 4 and 0 lie outside the range of
    // outputs. All three are refused with false.
    EXPECT_FALSE(d.SetOut(qv::dev::Call::SetWarningOutInvert, 1, 1, true));
    EXPECT_FALSE(d.SetOut(qv::dev::Call::SetWarningOutInvert, 4, 1, true));
    EXPECT_FALSE(d.Out(qv::dev::Call::GetWarningOut, 0, v));
    ASSERT_TRUE(d.SetOut(qv::dev::Call::SetWarningDOUT, 1, 1, false));
    ASSERT_TRUE(d.Out(qv::dev::Call::GetWarningDOUT, 1, v));
    EXPECT_EQ(v, 1);
}

TEST_F(SimBoardTest, InjectedCallFailsUntilCleared) {
    BoardDriver& d = m_board.Driver();
    ASSERT_TRUE(m_board.SetCallFailing(Call::GetCurrentVolt, true));
    int mv = -1;
    EXPECT_FALSE(d.Reading(qv::dev::Call::GetCurrentVolt, 0, mv));
    // A failing call leaves its out argument alone, so the initial -1 is still there.
    EXPECT_EQ(mv, -1);
    int upper = 0, lower = 0;
    EXPECT_TRUE(d.Limits(qv::dev::Call::GetVoltParam, 0, upper, lower)); // only the named call fails
    ASSERT_TRUE(m_board.SetCallFailing(Call::GetCurrentVolt, false));
    EXPECT_TRUE(d.Reading(qv::dev::Call::GetCurrentVolt, 0, mv));
    EXPECT_EQ(mv, 3300);
}

TEST_F(SimBoardTest, RefusedWriteChangesNothing) {
    BoardDriver& d = m_board.Driver();
    ASSERT_TRUE(m_board.SetCallFailing(Call::SetWarningOut, true));
    EXPECT_FALSE(d.SetOut(qv::dev::Call::SetWarningOut, 3, 1, false));
    // The refused write is not counted either; a counter that moved before the refusal would show
    // here.
    EXPECT_EQ(Snap().outputs[3].writes, 0);
    EXPECT_TRUE(
        d.SetOut(qv::dev::Call::SetWarningOutInvert, 3, 1, true)); // the inverted call is another call
}

TEST_F(SimBoardTest, ResetBringsBackTheFactoryBoard) {
    BoardDriver& d = m_board.Driver();
    // The steps up to the reset each disturb a different part of the state, so a part that Reset
    // forgets shows up in the snapshot below.
    ASSERT_TRUE(m_board.SetValue(2, 13500));
    ASSERT_TRUE(d.SetOut(qv::dev::Call::SetWarningOut, 3, 1, false));
    ASSERT_TRUE(d.WdtReload(5));
    ASSERT_TRUE(d.Buzzer(600, 1000));
    ASSERT_TRUE(m_board.SetDevWord(7, 0x1234));
    // An injected failure is part of the state too. It stays in force until Reset, which has to
    // work all the same and empty the list of failing calls.
    ASSERT_TRUE(m_board.SetCallFailing(Call::GetEvent, true));
    ASSERT_TRUE(m_board.SetDriverVersion(0, 9));
    ASSERT_TRUE(m_board.Reset());
    const BoardSnapshot s = Snap();
    EXPECT_EQ(s.channels[2].value, 12000);
    EXPECT_EQ(s.channels[2].latched, 0);
    EXPECT_EQ(s.outputs[3].level, 0);
    EXPECT_EQ(s.watchdog.running, 0);
    EXPECT_EQ(s.watchdog.reloads, 0);
    EXPECT_EQ(s.toneCount, 0);
    EXPECT_TRUE(s.tones.empty());
    EXPECT_EQ(s.devWords[7], 0);
    EXPECT_TRUE(s.failingCalls.empty());
    EXPECT_EQ(s.board.versionMajor, 1);
}

TEST_F(SimBoardTest, DriverTonesAreRecordedAndBounded) {
    for (int i = 0; i < kToneHistory + 5; ++i)
        ASSERT_TRUE(m_board.Driver().Buzzer(600, 1000));
    const BoardSnapshot s = Snap();
    // The counter goes on past the limit while the list stays at kToneHistory entries, so the two
    // differ by 5. The newest tone is at the back.
    EXPECT_EQ(s.toneCount, kToneHistory + 5);
    ASSERT_EQ(s.tones.size(), static_cast<size_t>(kToneHistory));
    EXPECT_EQ(s.tones.back().frequency, 600);
    EXPECT_EQ(s.tones.back().durationMs, 1000);
    EXPECT_EQ(s.tones.back().unixMs, m_clock.UnixMs());
}

TEST_F(SimBoardTest, MirrorStandbyAndIndicationAreCounted) {
    BoardDriver& d = m_board.Driver();
    ASSERT_TRUE(m_board.SetArrayStatus(4));
    ASSERT_TRUE(m_board.SetDiskState(0, 2));
    ASSERT_TRUE(m_board.SetDiskBusy(true));
    int status = -1, kind = -1, state = -1, busy = -1;
    ASSERT_TRUE(d.ArrayStatus(status));
    ASSERT_TRUE(d.DiskStatus(0, kind, state));
    ASSERT_TRUE(d.DiskActivity(busy));
    EXPECT_EQ(status, 4);
    // Setting the disk's state to 2 does not touch its kind, which is still 0.
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(busy, 1);
    // The mirror has disks 0 and 1, so 2 is refused.
    EXPECT_FALSE(d.DiskStatus(2, kind, state));
    // Asked twice on purpose: standby requests add up to 2, they are not a flag that stays at 1.
    ASSERT_TRUE(d.Standby(0));
    ASSERT_TRUE(d.Standby(0));
    ASSERT_TRUE(d.IdeErr(1));
    const BoardSnapshot s = Snap();
    EXPECT_EQ(s.mirror.standbyRequests, 2);
    EXPECT_EQ(s.mirror.ideErr, 1);
    // 256 is past the highest array status the board accepts and is refused.
    EXPECT_FALSE(m_board.SetArrayStatus(256));
}

TEST_F(SimBoardTest, TwoConnectionsSeeOneBoard) {
    Board other(Board::DefaultPath(), m_clock);
    ASSERT_TRUE(other.IsOpen());
    // 70 is above channel 7's upper limit of 50. The value is set through one board and the
    // latched event is read through the other.
    ASSERT_TRUE(other.SetValue(7, 70));
    EXPECT_EQ(Event(7), 1);
    // 0x1ABCD needs 17 bits. The write succeeds, but the top bit is dropped and 0xABCD is read
    // back.
    ASSERT_TRUE(m_board.Driver().DevWordWrite(3, 0x1ABCD));
    std::uint32_t word = 0;
    ASSERT_TRUE(other.Driver().DevWordRead(3, word));
    EXPECT_EQ(word, 0xABCDu); // 16 bits kept
}

TEST_F(SimBoardTest, LogFilesOfThePlatformAreShownReadOnly) {
    EXPECT_TRUE(Snap().powerLog.empty()); // missing file: none
    {
        std::FILE* f = std::fopen(m_state.file("power.log").c_str(), "w");
        ASSERT_NE(f, nullptr);
        // A line splits at the first space into a time in milliseconds and a text, which may
        // contain spaces itself. A line that does not begin with a number is kept whole, with time
        // 0.
        std::fputs("1700000000123 poweroff\n1700000000456 reboot (forced)\nnot a number\n", f);
        // Closing flushes the buffered lines to disk; the snapshot reads the file separately and
        // could miss them otherwise.
        std::fclose(f);
    }
    const BoardSnapshot s = Snap();
    ASSERT_EQ(s.powerLog.size(), 3u);
    EXPECT_EQ(s.powerLogCount, 3u);
    EXPECT_EQ(s.powerLog[1].unixMs, 1700000000456);
    EXPECT_EQ(s.powerLog[1].text, "reboot (forced)");
    EXPECT_EQ(s.powerLog[2].unixMs, 0);
    EXPECT_EQ(s.powerLog[2].text, "not a number");
}

TEST_F(SimBoardTest, UnopenableBoardFailsEveryCall) {
    // The folder does not exist, so the database cannot be created. Construction still succeeds,
    // and the failure shows in IsOpen and in the false or empty result of the calls below.
    Board broken(m_state.file("no-such-folder/board.db"), m_clock);
    EXPECT_FALSE(broken.IsOpen());
    int mv = 0;
    EXPECT_FALSE(broken.Driver().Reading(qv::dev::Call::GetCurrentVolt, 0, mv));
    EXPECT_FALSE(broken.Snapshot().has_value());
    EXPECT_FALSE(broken.SetValue(0, 1));
}

} // namespace
