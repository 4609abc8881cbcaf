// Every member of every row of board.db survives a save and a load, in its own column.
#include "devices/sim/BoardStore.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace qv::sim;

// Distinct values, some beyond 32 bits, so a swapped or truncated column shows.
constexpr std::int64_t kBig = 0x1'2345'6789ll;

// Saves one row of each kind in a single Write, loads them all in a single Read into fresh structs
// and compares the two sides member by member. The store is opened on a file in the test's state
// directory before the body runs. A value can only come back right if the save and the load agree
// on its place and its width.
class SimRowsTest : public qv::test::StateDirTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no save is tried on a store
    // that did not open, and the report carries the store's own error text.
    void SetUp() override { ASSERT_TRUE(m_store.Open()) << m_store.Error(); }

    // Declared before the store because members are built in this order and destroyed in reverse:
    // the clock exists when the store's initializer names it and outlives the store.
    ManualClock m_clock;
    BoardStore m_store{m_state.file("board.db"), m_clock};
};

TEST_F(SimRowsTest, EveryColumnRoundTrips) {
    // The numbers run on from row to row without a repeat (11 to 15 here, 21 to 35 in the next
    // row), so a value in the wrong place tells where it came from.
    const ChannelRow channel{11, 12, 13, 14, 15};
    // Cut to 32 bits, kBig + 23 would come back as 591751072 instead of 4886718368.
    const WatchdogRow w{21,        22,        kBig + 23, 24,        25,        26,        27,       kBig + 28,
                        kBig + 29, kBig + 30, 31,        kBig + 32, kBig + 33, kBig + 34, kBig + 35};
    const OutputRow out{41, WriteKind::Inverted, 43, kBig + 44, kBig + 45};
    const BoardRow board{51, 52, 53, 54, 55, 56, 57, kBig + 58, kBig + 59, kBig + 60};
    const MirrorRow mirror{61, 62, 63, kBig + 64, 65, kBig + 66, 67, kBig + 68};
    DiskRow disk;
    disk.kind = 71;
    disk.state = 72;
    disk.smartVersion = 73;
    disk.smartRevision = 74;
    disk.smartStatus = 75;
    // The cast wraps at 256, so at index 255 the three sectors hold 255, 0 and 1. They differ at
    // every index, which shows two sectors exchanged, and they contain zero bytes, which shows
    // data cut off at a zero.
    for (int i = 0; i < kSectorSize; ++i) {
        disk.identify[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
        disk.smartData[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i + 1);
        disk.smartThresholds[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i + 2);
    }
    // The first save that fails ends the chain, and the lambda returns false.
    ASSERT_TRUE(m_store.Write([&] {
        return m_store.SaveChannel(4, channel) && m_store.SaveWatchdog(w) &&
               m_store.SaveOutput(OutputId::Lamp, out) && m_store.SaveBoard(board) &&
               m_store.SaveMirror(mirror) && m_store.SaveDisk(1, disk);
    }));

    ChannelRow c2;
    WatchdogRow w2;
    OutputRow o2;
    BoardRow b2;
    MirrorRow m2;
    DiskRow d2;
    ASSERT_TRUE(m_store.Read([&] {
        return m_store.LoadChannel(4, c2) && m_store.LoadWatchdog(w2) &&
               m_store.LoadOutput(OutputId::Lamp, o2) && m_store.LoadBoard(b2) && m_store.LoadMirror(m2) &&
               m_store.LoadDisk(1, d2);
    }));
    // tie compares pairwise by position. A member added to a row is checked only once it stands in
    // both lists, at the same place.
    EXPECT_EQ(std::tie(c2.value, c2.upper, c2.lower, c2.mask, c2.latched),
              std::tie(channel.value, channel.upper, channel.lower, channel.mask, channel.latched));
    EXPECT_EQ(std::tie(w2.running, w2.periodS, w2.deadlineMs, w2.timeout, w2.maskLamp, w2.maskAlarm,
                       w2.maskReset, w2.reloads, w2.lastReloadMs, w2.longestGapMs, w2.inRun, w2.expiries,
                       w2.lastExpiryMs, w2.resets, w2.lastResetUnixMs),
              std::tie(w.running, w.periodS, w.deadlineMs, w.timeout, w.maskLamp, w.maskAlarm, w.maskReset,
                       w.reloads, w.lastReloadMs, w.longestGapMs, w.inRun, w.expiries, w.lastExpiryMs,
                       w.resets, w.lastResetUnixMs));
    EXPECT_EQ(std::tie(o2.level, o2.lastKind, o2.lastValue, o2.writes, o2.lastWriteUnixMs),
              std::tie(out.level, out.lastKind, out.lastValue, out.writes, out.lastWriteUnixMs));
    EXPECT_EQ(std::tie(b2.driverPresent, b2.versionMajor, b2.versionMinor, b2.mirrorPresent, b2.smartPresent,
                       b2.resetMask, b2.blControl, b2.blCalls, b2.blLastUnixMs, b2.toneCount),
              std::tie(board.driverPresent, board.versionMajor, board.versionMinor, board.mirrorPresent,
                       board.smartPresent, board.resetMask, board.blControl, board.blCalls,
                       board.blLastUnixMs, board.toneCount));
    EXPECT_EQ(std::tie(m2.arrayStatus, m2.activeDisk, m2.busy, m2.standbyRequests, m2.lastStandbyArg,
                       m2.lastStandbyUnixMs, m2.ideErr, m2.ideErrCalls),
              std::tie(mirror.arrayStatus, mirror.activeDisk, mirror.busy, mirror.standbyRequests,
                       mirror.lastStandbyArg, mirror.lastStandbyUnixMs, mirror.ideErr, mirror.ideErrCalls));
    EXPECT_EQ(std::tie(d2.kind, d2.state, d2.identify, d2.smartVersion, d2.smartRevision, d2.smartStatus,
                       d2.smartData, d2.smartThresholds),
              std::tie(disk.kind, disk.state, disk.identify, disk.smartVersion, disk.smartRevision,
                       disk.smartStatus, disk.smartData, disk.smartThresholds));
}

} // namespace
