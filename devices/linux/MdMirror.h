#pragma once
// An md RAID 1 array as the mirror driver's words: the set (0 Good, 1 No Device, 2 Un Config,
// 3 ReBuild, 4 Reduced, 5 Dead) from /sys/block/mdN/md/{array_state, degraded, raid_disks,
// sync_action}, each disk (state 0 good, 1 absent, 2 broken) from its member's state file.
#include "SysfsTree.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::hw {

enum ArrayWord {
    kArrayGood = 0,
    kArrayNoDevice = 1,
    kArrayUnConfig = 2,
    kArrayReBuild = 3,
    kArrayReduced = 4,
    kArrayDead = 5
};
enum DiskWord { kDiskGood = 0, kDiskAbsent = 1, kDiskBroken = 2 };
enum DiskKind { kKindDisk = 0, kKindCdRom = 1, kKindOther = 254, kKindNone = 255 };

struct MdArrayState {
    std::string arrayState; // "clean", "active", "inactive", "broken" ...
    std::string syncAction; // "idle", "recover", "resync", "check" ...
    long long degraded = 0;
    long long raidDisks = 2;
};
int ArrayWordOf(const MdArrayState& s);

// The block device /sys/block/NAME is there. Its statistics (stat: block/NAME/stat), read at every
// poll for the disks' activity, show it when they read (a file of a removed folder does not:
// ENODEV on sysfs, the watch on a recorded tree); the folder is looked up only when they do not.
bool BlockDeviceThere(const SysfsTree& sysfs, const SysfsFile& stat, const std::string& name);

// The kernel's name of a partition of the disk: the disk's name and the partition's number, with
// a "p" between where the disk's name ends in a digit ("sda1", "nvme0n1p1", not "nvme0n10").
bool IsPartitionName(std::string_view name, std::string_view disk);

// A member's state file ("in_sync", "faulty", "spare" ...); nullopt when the disk has no member.
int DiskWordOf(const std::optional<std::string_view>& memberState);

class MdMirror {
public:
    // array: the kernel's name ("md127"); empty when the described name leads nowhere now.
    MdMirror(const SysfsTree& sysfs, const std::string& array) : m_sysfs(sysfs) { Follow(array); }
    void Follow(const std::string& array);

    enum class Presence {
        Mirror,     // there and a mirror
        NotThere,   // not assembled or not running now: the set's state says so (fault: how)
        NotAMirror, // another level: the description is at fault (fault: the reason)
    };
    Presence Check(std::string& fault) const;
    std::optional<int> ArrayWord() const;
    // The md arrays there are, for a message: "md127, md1".
    static std::string Present(const SysfsTree& sysfs);
    // The state file of the disk's member ("sda" owns "dev-sda1"), as SysfsTree::ReadView gives
    // it; nullopt when it has none. diskThere: the disk's block device is there.
    std::optional<std::string_view> MemberState(const std::string& disk, bool diskThere) const;

private:
    struct Member {
        std::string entry; // "dev-sda1"
        SysfsFile state;
        std::string_view Name() const { return std::string_view(entry).substr(4); }
    };
    // The array's members as its folder names them now, listed once a poll. A member added
    // raises no event on sysfs and need change none of the array's files the poll reads (a spare
    // added to a clean array, or to a read-only one whose rebuild waits), so the folder is listed
    // at every poll. Their files stay named while the folder names the same members.
    const std::vector<Member>& Members() const;

    const SysfsTree& m_sysfs;
    std::string m_array;
    bool m_named = false;
    // The array's folder and files, named once for each name the array has.
    std::string m_folder;
    std::string m_level;
    SysfsFile m_arrayState;
    SysfsFile m_syncAction;
    SysfsFile m_degraded;
    SysfsFile m_raidDisks;
    mutable unsigned long m_listedIn = 0;       // the poll the members were listed in
    mutable std::vector<std::string> m_entries; // the folder's dev- names, storage kept
    mutable std::vector<Member> m_members;
};

} // namespace qv::hw
