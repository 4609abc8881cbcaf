// The pure rules of the mirror set: the words of its boxes, the two buttons it steers, and the
// idle count of the hard-disk turn-off.
#include "monitor/DiskTurnOff.h"
#include "monitor/MirrorWords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace qv::monitor;

namespace {
std::string Word(const char* w) {
    return w ? w : "(none)";
}
} // namespace

TEST(MirrorWords, ArrayStatus) {
    const char* expected[] = {"Good", "No Device", "Un Config", "ReBuild", "Reduced", "Dead"};
    for (int status = 0; status < 6; ++status)
        EXPECT_EQ(Word(ArrayWord(status)), expected[status]) << status;
    for (int status : {-1, 6, 255, 1000})
        EXPECT_EQ(Word(ArrayWord(status)), "Error") << status;
}

TEST(MirrorWords, DiskByKindAndState) {
    struct Case {
        int kind, state;
        const char* word;
    } cases[] = {
        {0, 0, "Good"},   {0, 1, "No Device"},   {0, 2, "Broken"},
        {0, 3, "Error"},  {0, -1, "Error"},      {1, 0, "CD-ROM"},
        {1, 2, "CD-ROM"}, {255, 0, "No Device"}, {254, 2, "Unknown Device"},
        {7, 0, "(none)"}, {2, 0, "(none)"},      {-1, -1, "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Word(DiskWord(c.kind, c.state)), c.word) << c.kind << "/" << c.state;
}

TEST(MirrorWords, ActiveDisk) {
    EXPECT_EQ(Word(ActiveDiskWord(0)), "Master");
    EXPECT_EQ(Word(ActiveDiskWord(1)), "Slave");
    EXPECT_EQ(Word(ActiveDiskWord(2)), "(none)");
    EXPECT_EQ(Word(ActiveDiskWord(-1)), "(none)");
}

TEST(MirrorButtons, ViewerOnlyWhileBothDisksAreGoodInASetThatIsNot) {
    struct Case {
        int array, master, slave;
        bool viewer, buzzerOff;
    } cases[] = {
        {0, 0, 0, false, false},                         // a good set: viewer off, Buzzer Off untouched
        {0, 2, 0, false, false}, {3, 0, 0, true, false}, // rebuilding
        {4, 2, 0, false, true},                          // reduced with a broken master
        {4, 0, 1, false, true},  {5, 2, 2, false, true},
    };
    for (const Case& c : cases) {
        const MirrorButtons b = MirrorButtonsFor(c.array, c.master, c.slave);
        EXPECT_EQ(b.viewerEnabled, c.viewer) << c.array << " " << c.master << " " << c.slave;
        EXPECT_EQ(b.enableBuzzerOff, c.buzzerOff) << c.array << " " << c.master << " " << c.slave;
    }
}

// Runs polls with the given activity until standby; returns how many polls that took (0: never
// within the bound).
int PollsUntilStandby(unsigned long limit, int bound, const std::function<bool(int)>& busyAt = {}) {
    unsigned int count = 0;
    for (int poll = 1; poll <= bound; ++poll) {
        const IdlePoll next = CountIdlePoll(limit, count, busyAt && busyAt(poll));
        count = next.count;
        if (next.standby)
            return poll;
    }
    return 0;
}

TEST(DiskTurnOff, StandbyAfterLimitPlusOneIdlePolls) {
    EXPECT_EQ(PollsUntilStandby(60, 1000), 61);
    EXPECT_EQ(PollsUntilStandby(1, 1000), 2);
    EXPECT_EQ(PollsUntilStandby(300, 1000), 301);
}

TEST(DiskTurnOff, ActivityRestartsTheCount) {
    // Busy at poll 30: the 61 idle polls count from poll 31.
    EXPECT_EQ(PollsUntilStandby(60, 1000, [](int poll) { return poll == 30; }), 91);
}

TEST(DiskTurnOff, LimitZeroNeverTurnsOff) {
    EXPECT_EQ(PollsUntilStandby(0, 10000), 0);
    EXPECT_EQ(CountIdlePoll(0, 17, false).count, 0u);
}

TEST(DiskTurnOff, TheCountStartsAgainAfterStandby) {
    unsigned int count = 0;
    int standbys = 0;
    for (int poll = 0; poll < 3 * 11; ++poll) {
        const IdlePoll next = CountIdlePoll(10, count, false);
        count = next.count;
        standbys += next.standby;
    }
    EXPECT_EQ(standbys, 3);
    EXPECT_EQ(count, 0u);
}
