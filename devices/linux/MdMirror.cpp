/*
 * Turns an md array's sysfs files into state words for the mirror set and its disks. Follow names
 * the paths for one array, and the const readers then go through the shared SysfsTree. ArrayWord
 * gathers a snapshot for ArrayWordOf, while MemberState searches the list Members keeps for the
 * poll and returns text in the form DiskWordOf takes. Check decides separately whether the name
 * leads to a running raid1 array and words the fault.
 */
#include "MdMirror.h"

#include <algorithm>

namespace qv::hw {

int ArrayWordOf(const MdArrayState& s) {
    if (s.arrayState == "clear" || s.arrayState == "inactive")
        return kArrayUnConfig;
    // Tested before the sync action, so a set with no working disk is dead even while a recovery
    // is reported: 2 degraded of 2 gives Dead, 1 of 2 goes on to ReBuild or Reduced.
    if (s.arrayState == "broken" || s.degraded >= s.raidDisks)
        return kArrayDead;
    const bool rebuilding = s.syncAction == "recover" || s.syncAction == "resync";
    if (s.degraded > 0)
        return rebuilding ? kArrayReBuild : kArrayReduced;
    return rebuilding ? kArrayReBuild : kArrayGood;
}

// A member that is being rebuilt is a good disk, as the driver said (a spare in recovery).
int DiskWordOf(const std::optional<std::string_view>& memberState) {
    if (!memberState)
        return kDiskAbsent;
    // An empty text, which MemberState gives for a member whose state does not read, counts as
    // good.
    return memberState->find("faulty") != std::string::npos ? kDiskBroken : kDiskGood;
}

void MdMirror::Follow(const std::string& array) {
    // m_named lets the first call through when the name is empty and so equal to the initial
    // m_array; otherwise the paths would never be set.
    if (m_named && array == m_array)
        return;
    m_named = true;
    m_array = array;
    m_folder = "block/" + m_array + "/md";
    m_level = m_folder + "/level";
    m_arrayState = SysfsFile(m_folder + "/array_state");
    m_syncAction = SysfsFile(m_folder + "/sync_action");
    m_degraded = SysfsFile(m_folder + "/degraded");
    m_raidDisks = SysfsFile(m_folder + "/raid_disks");
    // Forces a new listing even within the poll that listed the former array's members.
    m_listedIn = 0;
    m_members.clear();
}

bool BlockDeviceThere(const SysfsTree& sysfs, const SysfsFile& stat, const std::string& name) {
    return sysfs.ReadView(stat) || sysfs.Exists("block/" + name);
}

bool IsPartitionName(std::string_view name, std::string_view disk) {
    if (disk.empty() || name.size() <= disk.size() || name.compare(0, disk.size(), disk) != 0)
        return false;
    std::size_t at = disk.size();
    // The index moves past the "p" only when the disk's name ends in a digit: for "nvme0n1",
    // "nvme0n1p1" leaves "1" to check, while "nvme0n10" fails here on its "0".
    if (disk.back() >= '0' && disk.back() <= '9' && name[at++] != 'p')
        return false;
    return at < name.size() && name.find_first_not_of("0123456789", at) == std::string::npos;
}

MdMirror::Presence MdMirror::Check(std::string& fault) const {
    const std::optional<std::string> level = m_sysfs.ReadText(m_level);
    if (!level) {
        const std::string present = Present(m_sysfs);
        fault = (m_array.empty() ? std::string("the md array") : "md array \"" + m_array + "\"") +
                " not found in " + m_sysfs.Path("block") +
                " (arrays there: " + (present.empty() ? std::string("none") : present) +
                "); the mirror set is \"No Device\" until it is there";
        return Presence::NotThere;
    }
    if (level->empty()) {
        fault = m_array + " is not running; the mirror set is what its array_state says";
        return Presence::NotThere;
    }
    if (*level != "raid1") {
        fault = m_array + " is " + *level + ", not a mirror (raid1)";
        return Presence::NotAMirror;
    }
    return Presence::Mirror;
}

std::string MdMirror::Present(const SysfsTree& sysfs) {
    std::string names;
    for (const std::string& entry : sysfs.List("block"))
        if (entry.rfind("md", 0) == 0 && sysfs.Exists("block/" + entry + "/md"))
            names += (names.empty() ? "" : ", ") + entry;
    return names;
}

std::optional<int> MdMirror::ArrayWord() const {
    if (m_array.empty())
        return kArrayNoDevice;
    MdArrayState s;
    // A file of the array's folder that reads shows the folder is there (on sysfs a removed
    // attribute's read fails, on a recorded tree the watch lets it go): the folder is looked up
    // only when it does not read.
    const std::optional<std::string_view> state = m_sysfs.ReadView(m_arrayState);
    if (!state)
        return m_sysfs.Exists(m_folder) ? std::nullopt : std::optional<int>(kArrayNoDevice);
    // Copied before the next read, since the view points into text the tree keeps and may drop
    // when its table is full.
    s.arrayState = *state;
    s.syncAction = m_sysfs.ReadView(m_syncAction).value_or("idle");
    s.degraded = m_sysfs.ReadNumber(m_degraded).value_or(0);
    s.raidDisks = m_sysfs.ReadNumber(m_raidDisks).value_or(2);
    return ArrayWordOf(s);
}

const std::vector<MdMirror::Member>& MdMirror::Members() const {
    const unsigned long poll = m_sysfs.PollStamp();
    // A stamp of 0 means no poll is open, and then the folder is listed at every call.
    if (poll != 0 && poll == m_listedIn)
        return m_members;
    m_listedIn = poll;
    if (m_array.empty()) {
        m_members.clear();
        return m_members;
    }
    m_sysfs.ListInto(m_folder, "dev-", m_entries);
    // ListInto sorts the names, so comparing in order is enough; an unchanged list keeps its
    // SysfsFile objects.
    const bool same = std::equal(m_entries.begin(), m_entries.end(), m_members.begin(), m_members.end(),
                                 [](const std::string& entry, const Member& m) { return entry == m.entry; });
    if (!same) {
        m_members.clear();
        for (const std::string& entry : m_entries)
            m_members.push_back({entry, SysfsFile(m_folder + "/" + entry + "/state")});
    }
    return m_members;
}

std::optional<std::string_view> MdMirror::MemberState(const std::string& disk, bool diskThere) const {
    for (const Member& m : Members()) {
        // A partition the array holds cannot be removed while its disk is there: a partition's
        // name and its disk there say it is the disk's, without looking below the disk.
        if (m.Name() == disk || (diskThere && IsPartitionName(m.Name(), disk)))
            return m_sysfs.ReadView(m.state).value_or("");
    }
    return std::nullopt;
}

} // namespace qv::hw
