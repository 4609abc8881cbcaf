// The md RAID 1 mirror from the recorded trees in each state, the disks' activity from their block
// statistics, standby through SG_IO.
#include "LinuxBoardFixture.h"
#include "devices/linux/MdMirror.h"
#include "devices/linux/record/AtaDrive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qv::hw::test {
namespace {

using ::testing::ElementsAre;

const char* const kMirror = "[mirror]\narray = md0\n[disks]\nmaster = sda\nslave = sdb\n";

using MirrorTest = LinuxBoardTest;

// Each case starts on a new copy of its recorded tree. The master is in sync in all of them, so it
// stays the active disk and the slave's word makes the difference.
TEST_F(MirrorTest, EachRecordedStateGivesItsWords) {
    struct Case {
        const char* tree;
        int array;
        int slaveState;
        int active;
    };
    // A missing member and a faulty one both leave the array reduced, and the slave's word tells
    // them apart: absent or broken. During a recovery the array's word alone shows the rebuild, as
    // the slave already counts as good.
    const Case cases[] = {
        {"panel", kArrayGood, kDiskGood, 0},
        {"md-degraded", kArrayReduced, kDiskAbsent, 0},
        {"md-recovering", kArrayReBuild, kDiskGood, 0},
        {"md-failed-member", kArrayReduced, kDiskBroken, 0},
    };
    for (const Case& c : cases) {
        Describe(kMirror, c.tree);
        ASSERT_TRUE(Board().OpenMirror()) << c.tree;
        int array = -1, kind = -1, state = -1, active = -1;
        ASSERT_TRUE(Board().ArrayStatus(array));
        EXPECT_EQ(array, c.array) << c.tree;
        ASSERT_TRUE(Board().DiskStatus(0, kind, state));
        EXPECT_EQ(kind, kKindDisk);
        EXPECT_EQ(state, kDiskGood) << c.tree;
        ASSERT_TRUE(Board().DiskStatus(1, kind, state));
        EXPECT_EQ(kind, kKindDisk);
        EXPECT_EQ(state, c.slaveState) << c.tree;
        ASSERT_TRUE(Board().ActiveDisk(active));
        EXPECT_EQ(active, c.active) << c.tree;
    }
}

// Debian often assembles the array as md127: the description names it by /dev/md/NAME or by its
// UUID, and the disks by their /dev/disk/by-id links, followed to the kernel's names. The name
// md0 that is not there gives "No Device" and a message that lists the arrays there are.
TEST_F(MirrorTest, StableNamesFindTheArrayUnderAnyNumber) {
    namespace fs = std::filesystem;
    // The same UUID names the array in one case below and forms the name of its by-id link.
    const std::string uuid = "3f1a2b4c:5d6e7f80:91a2b3c4:d5e6f708";
    const struct {
        const char* array;
        int word;
    } cases[] = {{"/dev/md/panel", kArrayGood},
                 {"3f1a2b4c:5d6e7f80:91a2b3c4:d5e6f708", kArrayGood},
                 {"/dev/md127", kArrayGood},
                 {"md0", kArrayNoDevice}};
    for (const auto& c : cases) {
        // Comes first in each turn because it provides a fresh tree: the rename below throws if
        // block/md0 is not there, and the turn before has moved it away.
        Describe(std::string("[mirror]\narray = ") + c.array +
                 "\n[disks]\nmaster = /dev/disk/by-id/ata-PANEL_DISK_A\nslave = sdb\n");
        fs::rename(Sysfs("block/md0"), Sysfs("block/md127"));
        // Creating a link that already exists throws, so the links of the turn before are cleared.
        fs::remove_all(Record("dev"));
        fs::create_directories(Record("dev/md"));
        fs::create_directories(Record("dev/disk/by-id"));
        // Empty files stand for the device nodes, since what counts is the name at which a link
        // ends.
        Write(Record("dev/md127"), "");
        Write(Record("dev/sda"), "");
        // Link targets are relative to the link's own folder: dev/md/panel with "../md127" leads
        // to dev/md127, and from dev/disk/by-id two steps up lead to dev.
        fs::create_symlink("../md127", Record("dev/md/panel"));
        fs::create_symlink("../../md127", Record("dev/disk/by-id/md-uuid-" + uuid));
        fs::create_symlink("../../sda", Record("dev/disk/by-id/ata-PANEL_DISK_A"));
        testing::internal::CaptureStderr();
        // Opening succeeds for the missing md0 as well; the trouble shows in the message and in
        // the array's word.
        ASSERT_TRUE(Board().OpenMirror()) << c.array;
        const std::string told = testing::internal::GetCapturedStderr();
        int array = -1, kind = -1, state = -1, active = -1;
        ASSERT_TRUE(Board().ArrayStatus(array));
        EXPECT_EQ(array, c.word) << c.array;
        if (c.word == kArrayNoDevice) {
            EXPECT_NE(told.find("md array \"md0\" not found in " + Sysfs("block") + " (arrays there: md127)"),
                      std::string::npos)
                << told;
            // Without an array there are no members to ask about, so the disk checks are left out.
            continue;
        }
        ASSERT_TRUE(Board().DiskStatus(0, kind, state));
        EXPECT_EQ(state, kDiskGood) << c.array << ": the by-id disk is sda, a member in sync";
        ASSERT_TRUE(Board().ActiveDisk(active));
        EXPECT_EQ(active, 0);
    }
}

TEST_F(MirrorTest, TheActiveDiskIsTheFirstInSyncMember) {
    Describe(kMirror);
    ASSERT_TRUE(Board().OpenMirror());
    // Written after the mirror was opened: the member states are read at the call, not remembered
    // from the open.
    Write(Sysfs("block/md0/md/dev-sda1/state"), "faulty\n");
    int active = -1;
    ASSERT_TRUE(Board().ActiveDisk(active));
    EXPECT_EQ(active, 1);
    // Now sda1 is faulty and sdb1 a spare, so no member is in sync and the call fails where it
    // would otherwise have to name a disk.
    Write(Sysfs("block/md0/md/dev-sdb1/state"), "spare\n");
    EXPECT_FALSE(Board().ActiveDisk(active)) << "no member in sync: no word";
}

TEST_F(MirrorTest, AStoppedArrayHasNoDeviceAndAnUndescribedDiskIsNone) {
    Describe("[mirror]\narray = md0\n[disks]\nmaster = sda\n");
    ASSERT_TRUE(Board().OpenMirror());
    int kind = -1, state = -1, array = -1;
    // A disk without an entry is an answer, not a failure: the call succeeds and gives the kind
    // "none".
    ASSERT_TRUE(Board().DiskStatus(1, kind, state));
    EXPECT_EQ(kind, kKindNone);
    // The array vanishes after a successful open, and the status call still succeeds, with the
    // word for no device.
    std::filesystem::remove_all(Sysfs("block/md0"));
    ASSERT_TRUE(Board().ArrayStatus(array));
    EXPECT_EQ(array, kArrayNoDevice);
}

// The array the description names is the mirror, there or not: one that is not assembled when
// the monitor starts (a disk gone, the array stopped) is a mirror set in trouble, told once and
// reported as the driver reports it, never a machine without a mirror (whose monitoring the
// monitor would switch off for good). It reads as itself once it is there.
TEST_F(MirrorTest, AnArrayMissingAtTheOpenIsNoDeviceUntilItIsThere) {
    namespace fs = std::filesystem;
    // The first case takes the array's folder out of block; the second leaves it there with an
    // empty level and the state "inactive". That empty level must not be refused as a wrong one,
    // as raid5 is in OnlyAMirrorIsAMirror.
    const struct {
        const char* what;
        std::function<void()> make;
        int word;
        const char* told; // after "FILE:LINE: "
    } cases[] = {
        {"gone", [this] { fs::rename(Sysfs("block/md0"), Sysfs("md0.away")); }, kArrayNoDevice,
         "md array \"md0\" not found in "},
        {"inactive",
         [this] {
             Write(Sysfs("block/md0/md/level"), "\n");
             Write(Sysfs("block/md0/md/array_state"), "inactive\n");
         },
         kArrayUnConfig, "md0 is not running"},
    };
    for (const auto& c : cases) {
        Describe(kMirror);
        // Changes the copied tree, so it has to follow Describe and come before the open.
        c.make();
        testing::internal::CaptureStderr();
        // Opened twice on the same board: both opens must succeed, and the second must not repeat
        // the message.
        ASSERT_TRUE(Board().OpenMirror()) << c.what;
        ASSERT_TRUE(Board().OpenMirror()) << c.what;
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string message = File() + ":5: " + c.told;
        EXPECT_NE(told.find(message), std::string::npos) << told;
        EXPECT_EQ(told.find(message), told.rfind(message)) << "told once: " << told;
        int array = -1, kind = -1, state = -1;
        ASSERT_TRUE(Board().ArrayStatus(array));
        EXPECT_EQ(array, c.word) << c.what;
        ASSERT_TRUE(Board().DiskStatus(0, kind, state));
        // With the array's folder gone sda is a member of nothing and counts as absent; the
        // inactive array still lists its member as in sync, so the disk stays good.
        EXPECT_EQ(state, c.word == kArrayNoDevice ? kDiskAbsent : kDiskGood) << c.what;
    }
    // The board of the last case stays open and is not opened again. The altered folder is removed
    // first, as a recursive copy fails on files that already exist.
    fs::remove_all(Sysfs("block/md0"));
    fs::copy(RecordedTree("panel") + "/block/md0", Sysfs("block/md0"), fs::copy_options::recursive);
    int array = -1;
    ASSERT_TRUE(Board().ArrayStatus(array));
    EXPECT_EQ(array, kArrayGood) << "assembled later";
}

// Between two polls, with the array's and the disks' files kept open from the polls before: a
// member removed and added, a disk gone and back, the array stopped and assembled again each
// show at the next poll.
TEST_F(MirrorTest, MembersDisksAndTheArrayChangedBetweenPollsShowAtTheNextPoll) {
    namespace fs = std::filesystem;
    Describe(kMirror);
    ASSERT_TRUE(Board().OpenMirror());
    // Holds what a step takes out of the sysfs tree, so that a later step can put the same folder
    // back.
    const std::string saved = m_state.file("saved");
    fs::create_directories(saved);
    const auto move = [](const std::string& from, const std::string& to) { fs::rename(from, to); };
    // The steps build on each other and must keep their order. A disk whose own block folder is
    // gone counts as absent even while its member folder remains, and with degraded at 0 the array
    // still reads as good.
    const struct {
        const char* change;
        std::function<void()> apply;
        int array;
        int slave;
    } steps[] = {
        {"as recorded", [] {}, kArrayGood, kDiskGood},
        {"the slave's member removed",
         [&] {
             // The array's word follows the degraded count and the slave's word follows its member
             // folder, so both are changed by hand. In the next step the folder is back while the
             // count is still 1: the slave is good, the array still reduced.
             move(Sysfs("block/md0/md/dev-sdb1"), saved + "/dev-sdb1");
             Write(Sysfs("block/md0/md/degraded"), "1\n");
         },
         kArrayReduced, kDiskAbsent},
        {"added again", [&] { move(saved + "/dev-sdb1", Sysfs("block/md0/md/dev-sdb1")); }, kArrayReduced,
         kDiskGood},
        {"rebuilt", [&] { Write(Sysfs("block/md0/md/degraded"), "0\n"); }, kArrayGood, kDiskGood},
        {"the slave's member another partition, faulty",
         [&] {
             // sdb2 is a partition of sdb too, so its state decides the slave's word although the
             // folder's name has changed. The degraded count stays 0, which keeps the array good
             // while the disk is broken.
             move(Sysfs("block/md0/md/dev-sdb1"), Sysfs("block/md0/md/dev-sdb2"));
             Write(Sysfs("block/md0/md/dev-sdb2/state"), "faulty\n");
         },
         kArrayGood, kDiskBroken},
        {"the first again, in sync",
         [&] {
             move(Sysfs("block/md0/md/dev-sdb2"), Sysfs("block/md0/md/dev-sdb1"));
             Write(Sysfs("block/md0/md/dev-sdb1/state"), "in_sync\n");
         },
         kArrayGood, kDiskGood},
        {"the slave disk gone", [&] { move(Sysfs("block/sdb"), saved + "/sdb"); }, kArrayGood, kDiskAbsent},
        {"back", [&] { move(saved + "/sdb", Sysfs("block/sdb")); }, kArrayGood, kDiskGood},
        {"the array stopped", [&] { move(Sysfs("block/md0"), saved + "/md0"); }, kArrayNoDevice, kDiskAbsent},
        {"assembled again", [&] { move(saved + "/md0", Sysfs("block/md0")); }, kArrayGood, kDiskGood},
    };
    for (const auto& step : steps) {
        step.apply();
        // The first poll must notice the change in spite of files kept open; the second must give
        // the same words when nothing has changed since.
        for (int poll = 0; poll < 2; ++poll) { // the first after the change, and one with all kept
            Board().BeginPoll();
            int array = -1, kind = -1, slave = -1;
            EXPECT_TRUE(Board().ArrayStatus(array));
            EXPECT_TRUE(Board().DiskStatus(1, kind, slave));
            Board().EndPoll();
            EXPECT_EQ(array, step.array) << step.change << ", poll " << poll;
            EXPECT_EQ(slave, step.slave) << step.change << ", poll " << poll;
        }
    }
}

TEST_F(MirrorTest, OnlyAMirrorIsAMirror) {
    Describe(kMirror);
    // The level is changed before the open, which must fail here: unlike a missing or inactive
    // array, one of another level is no mirror at all.
    Write(Sysfs("block/md0/md/level"), "raid5\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Board().OpenMirror());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("md0 is raid5, not a mirror (raid1)"),
              std::string::npos);
}

TEST_F(MirrorTest, ActivityIsAnyIoSinceTheLastLook) {
    Describe(kMirror);
    ASSERT_TRUE(Board().OpenMirror());
    int busy = -1;
    ASSERT_TRUE(Board().DiskActivity(busy));
    EXPECT_EQ(busy, 1) << "the first look has nothing to compare with";
    // Each look becomes the base for the next, so a second look with unchanged counters finds the
    // disks idle.
    ASSERT_TRUE(Board().DiskActivity(busy));
    EXPECT_EQ(busy, 0);
    // Against the counters written for sda further down, this has one more completed write (97133
    // to 97132) and 8 more sectors written (3913496 to 3913488). A change on one of the two disks
    // is enough.
    Write(Sysfs("block/sdb/stat"), "   84213    19877  5260342    41292    97133    80561  3913496   121416  "
                                   "      0   110628   171816\n");
    ASSERT_TRUE(Board().DiskActivity(busy));
    EXPECT_EQ(busy, 1);
    ASSERT_TRUE(Board().DiskActivity(busy));
    EXPECT_EQ(busy, 0);
    // The ninth field counts requests in flight. At 1 the disk is busy even if no completed
    // transfer has been added.
    Write(Sysfs("block/sda/stat"), "   84213    19877  5260342    41292    97132    80561  3913488   121416  "
                                   "      1   110628   171816\n");
    ASSERT_TRUE(Board().DiskActivity(busy));
    EXPECT_EQ(busy, 1) << "a request in flight";
}

TEST_F(MirrorTest, StandbyGoesToBothDisks) {
    Describe(kMirror);
    // The folders stand for the drives that take the command and are made before the mirror is
    // opened.
    for (const char* disk : {"sda", "sdb"})
        std::filesystem::create_directories(Record(std::string("disks/") + disk));
    ASSERT_TRUE(Board().OpenMirror());
    ASSERT_TRUE(Board().Standby(0));
    // One call reaches both drives, master first. E0h is the ATA command STANDBY IMMEDIATE.
    EXPECT_THAT(Lines(Record("disks.log")), ElementsAre("sda E0h", "sdb E0h"));
}

TEST(MdWordsTest, APartitionIsNamedAfterItsDisk) {
    // A disk name ending in a letter takes the number directly, so sda1 belongs to sda and sdap1
    // does not. One ending in a digit needs a "p" and then digits: nvme0n1p1 is a partition of
    // nvme0n1, while nvme0n10 is another disk and nvme0n1p lacks its number.
    const struct {
        const char* name;
        const char* disk;
        bool partition;
    } cases[] = {
        {"sda1", "sda", true},          {"sda12", "sda", true},         {"sda", "sda", false},
        {"sdaa", "sda", false},         {"sdb1", "sda", false},         {"sda1", "sdb", false},
        {"nvme0n1p1", "nvme0n1", true}, {"nvme0n10", "nvme0n1", false}, {"nvme0n1p", "nvme0n1", false},
        {"mmcblk0p2", "mmcblk0", true}, {"sdap1", "sda", false},        {"1", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPartitionName(c.name, c.disk), c.partition) << c.name << " of " << c.disk;
}

TEST(MdWordsTest, ArrayWordsFromTheArraysState) {
    struct Case {
        const char* arrayState;
        const char* syncAction;
        int degraded;
        int word;
    };
    // A resync or recovery outranks a missing member: "recover" with 1 degraded is a rebuild,
    // while "idle" or "frozen" with 1 is reduced. A "check" is no rebuild. Of two members, 2
    // degraded leave none, so the array is dead, as it is in the state "broken" whatever the
    // count.
    const Case cases[] = {
        {"clean", "idle", 0, kArrayGood},        {"active", "check", 0, kArrayGood},
        {"active", "resync", 0, kArrayReBuild},  {"clean", "recover", 1, kArrayReBuild},
        {"clean", "idle", 1, kArrayReduced},     {"clean", "frozen", 1, kArrayReduced},
        {"clean", "idle", 2, kArrayDead},        {"broken", "idle", 0, kArrayDead},
        {"inactive", "idle", 0, kArrayUnConfig}, {"clear", "idle", 0, kArrayUnConfig},
    };
    // The last value, 2, is the number of members the degraded count is measured against.
    for (const Case& c : cases)
        EXPECT_EQ(ArrayWordOf({c.arrayState, c.syncAction, c.degraded, 2}), c.word)
            << c.arrayState << " " << c.syncAction << " " << c.degraded;
    // A member's state is a comma-separated list: in_sync makes the disk good despite write_error,
    // but faulty outranks in_sync. No state at all means that the disk is not a member.
    EXPECT_EQ(DiskWordOf(std::string("in_sync,write_error")), kDiskGood);
    EXPECT_EQ(DiskWordOf(std::string("faulty,in_sync")), kDiskBroken);
    EXPECT_EQ(DiskWordOf(std::nullopt), kDiskAbsent);
}

} // namespace
} // namespace qv::hw::test
