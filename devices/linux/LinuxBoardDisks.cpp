// The Linux board: the md mirror and the disks (SMART and standby over SG_IO, activity from the
// block statistics).
#include "LinuxBoard.h"

#include "IdentifyData.h"
#include "Report.h"
#include "StableName.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace qv::hw {
namespace {

bool IsDisk(int disk) {
    return disk == 0 || disk == 1;
}

// Reads and writes completed, and requests in flight, from /sys/block/X/stat.
struct IoCounts {
    std::uint64_t done = 0;
    std::uint64_t inFlight = 0;
};

std::optional<IoCounts> ReadIoCounts(const SysfsTree& sysfs, const SysfsFile& stat) {
    const std::optional<std::string_view> text = sysfs.ReadView(stat);
    if (!text)
        return std::nullopt;
    // Fields apart by blanks, read without a stream: the file is read every poll.
    std::uint64_t field[9] = {};
    const char* at = text->data();
    const char* end = at + text->size();
    for (std::uint64_t& f : field) {
        while (at < end && (*at == ' ' || *at == '\t'))
            ++at;
        const auto [stop, ec] = std::from_chars(at, end, f);
        if (ec != std::errc())
            return std::nullopt;
        at = stop;
    }
    return IoCounts{field[0] + field[4], field[8]};
}

} // namespace

bool LinuxBoard::OpenMirror() {
    const Lock lock(m_mutex);
    if (m_mirror)
        return true;
    if (!m_description.mirror)
        return false; // a board without a mirror: the monitor switches its monitoring off
    const std::string& described = m_description.mirror->name;
    const std::string kernelName = KernelName(m_seams.devRoot, described).value_or("");
    MdMirror mirror(m_sysfs, kernelName);
    std::string fault;
    switch (mirror.Check(fault)) {
    case MdMirror::Presence::NotAMirror:
        return Refuse({m_description.mirror->line, fault});
    case MdMirror::Presence::NotThere:
        // A set in trouble, not a machine without a mirror: the monitor would switch the mirror's
        // monitoring off for good, where its state must raise the mirror's error.
        ReportOnce(DescribeFault(
            m_file, {m_description.mirror->line, (described == kernelName ? "" : described + ": ") + fault}));
        break;
    case MdMirror::Presence::Mirror:
        break;
    }
    m_mirror.emplace(mirror);
    return true;
}

MdMirror* LinuxBoard::Mirror() {
    if (!m_mirror)
        return nullptr;
    m_mirror->Follow(KernelNameNow(m_mirrorName, m_description.mirror->name).value_or(""));
    return &*m_mirror;
}

const std::optional<std::string>& LinuxBoard::DiskName(int disk) const {
    static const std::optional<std::string> none;
    const std::optional<NamedObject>& name = m_description.disks[static_cast<std::size_t>(disk)];
    return name ? KernelNameNow(m_diskNow[static_cast<std::size_t>(disk)].name, name->name) : none;
}

const LinuxBoard::DiskNow* LinuxBoard::DiskFiles(int disk) const {
    const std::optional<std::string>& name = DiskName(disk);
    if (!name)
        return nullptr;
    DiskNow& d = m_diskNow[static_cast<std::size_t>(disk)];
    if (d.filesFor != name) {
        d.filesFor = name;
        d.stat = SysfsFile("block/" + *name + "/stat");
        d.type = SysfsFile("block/" + *name + "/device/type");
    }
    return &d;
}

// A stable name is followed through its links (realpath) once a poll, not at each of the poll's
// calls: the poll takes the board at one moment, as the sysfs tree's answers do.
const std::optional<std::string>& LinuxBoard::KernelNameNow(NameNow& now,
                                                            const std::string& described) const {
    const unsigned long poll = m_sysfs.PollStamp();
    if (poll == 0 || now.poll != poll) {
        now.name = KernelName(m_seams.devRoot, described);
        now.poll = poll;
    }
    return now.name;
}

bool LinuxBoard::ArrayStatus(int& status) {
    const Lock lock(m_mutex);
    const MdMirror* mirror = Mirror();
    const std::optional<int> word = mirror ? mirror->ArrayWord() : std::nullopt;
    if (word)
        status = *word;
    return word.has_value();
}

bool LinuxBoard::DiskStatus(int disk, int& kind, int& state) {
    if (!IsDisk(disk))
        return false;
    const Lock lock(m_mutex);
    const MdMirror* mirror = Mirror();
    if (!mirror)
        return false;
    if (!m_description.disks[static_cast<std::size_t>(disk)]) {
        kind = kKindNone;
        state = kDiskAbsent;
        return true;
    }
    const DiskNow* d = DiskFiles(disk);
    if (!d || !BlockDeviceThere(m_sysfs, d->stat, *d->filesFor)) {
        kind = kKindDisk;
        state = kDiskAbsent;
        return true;
    }
    // SCSI peripheral type: 0 a disk, 5 a CD-ROM; a disk without the file is a plain disk.
    const std::optional<long long> type = m_sysfs.ReadNumber(d->type);
    kind = !type || *type == 0 ? kKindDisk : *type == 5 ? kKindCdRom : kKindOther;
    state = kind == kKindDisk ? DiskWordOf(mirror->MemberState(*d->filesFor, true)) : kDiskGood;
    return true;
}

// The first member that is in sync serves the reads.
bool LinuxBoard::ActiveDisk(int& disk) {
    const Lock lock(m_mutex);
    const MdMirror* mirror = Mirror();
    if (!mirror)
        return false;
    for (int d = 0; d < 2; ++d) {
        const DiskNow* files = DiskFiles(d);
        const std::optional<std::string_view> state =
            files ? mirror->MemberState(*files->filesFor,
                                        BlockDeviceThere(m_sysfs, files->stat, *files->filesFor))
                  : std::nullopt;
        if (state && state->find("in_sync") != std::string::npos &&
            state->find("faulty") == std::string::npos) {
            disk = d;
            return true;
        }
    }
    return false;
}

// Busy when a request is in flight or the counts moved since the last look; the first look has
// nothing to compare with and counts as busy.
bool LinuxBoard::DiskActivity(int& busy) {
    const Lock lock(m_mutex);
    if (!m_mirror)
        return false;
    IoCounts total;
    bool any = false;
    for (int d = 0; d < 2; ++d) {
        const DiskNow* files = DiskFiles(d);
        const std::optional<IoCounts> c = files ? ReadIoCounts(m_sysfs, files->stat) : std::nullopt;
        if (!c)
            continue;
        any = true;
        total.done += c->done;
        total.inFlight += c->inFlight;
    }
    if (!any)
        return false;
    busy = total.inFlight > 0 || !m_lastIoCount || *m_lastIoCount != total.done ? 1 : 0;
    m_lastIoCount = total.done;
    return true;
}

bool LinuxBoard::Standby(int) {
    const Lock lock(m_mutex);
    if (!m_mirror)
        return false;
    bool all = true, any = false;
    for (int d = 0; d < 2; ++d)
        if (DiskCommands* disk = Disk(d)) {
            any = true;
            if (!disk->Standby()) {
                all = false;
                ReportOnce(disk->Path() + ": STANDBY IMMEDIATE refused");
            }
        }
    return any && all;
}

DiskCommands* LinuxBoard::Disk(int disk) {
    if (!IsDisk(disk))
        return nullptr;
    const std::optional<std::string>& name = DiskName(disk);
    if (!name || !m_seams.diskOpener)
        return nullptr;
    std::unique_ptr<DiskCommands>& d = m_disks[static_cast<std::size_t>(disk)];
    if (!d || d->Path() != "/dev/" + *name) // a stable name that now leads to another node
        d = std::make_unique<DiskCommands>(*m_seams.diskOpener, "/dev/" + *name, m_seams.nowMs);
    return d.get();
}

bool LinuxBoard::OpenSmart(int disk) {
    const Lock lock(m_mutex);
    DiskCommands* d = Disk(disk);
    return d && d->Reachable();
}

bool LinuxBoard::DiskSector(int disk, bool (DiskCommands::*read)(dev::Sector&), Sector& sector) {
    const Lock lock(m_mutex);
    DiskCommands* d = Disk(disk);
    return d && (d->*read)(sector);
}

bool LinuxBoard::DriveIdentity(int disk, Sector& drive) {
    if (DiskSector(disk, &DiskCommands::Identify, drive))
        return true;
    const Lock lock(m_mutex);
    DiskCommands* d = Disk(disk);
    if (!d || !d->NoPassThrough())
        return false;
    const std::string name = DiskName(disk).value_or("");
    ReportOnce(d->Path() + " takes no ATA pass-through (SG_IO: " + std::strerror(ENOTTY) +
               "), as an NVMe disk: its SMART is shown as \"Not Support\"");
    std::string model = m_sysfs.ReadText("block/" + name + "/device/model").value_or(name);
    model.resize(40, ' ');
    drive = Sector{};
    for (int i = 0; i < 40; ++i) // words 27 to 46, the first character of each in its high byte
        drive[static_cast<std::size_t>(54 + (i ^ 1))] =
            static_cast<std::uint8_t>(model[static_cast<std::size_t>(i)]);
    return true;
}

bool LinuxBoard::IdentifySector(Call, int disk, Sector& identify) {
    Sector drive{};
    if (!DriveIdentity(disk, drive))
        return false;
    identify = LibraryIdentifySector(drive);
    return true;
}

bool LinuxBoard::EnableSmart(Call, int disk) {
    const Lock lock(m_mutex);
    DiskCommands* d = Disk(disk);
    return d && d->EnableSmart();
}

bool LinuxBoard::SmartStatus(Call, int disk, int& status) {
    const Lock lock(m_mutex);
    DiskCommands* d = Disk(disk);
    return d && d->SmartStatus(status);
}

bool LinuxBoard::SmartDataSector(Call, int disk, Sector& data) {
    return DiskSector(disk, &DiskCommands::SmartData, data);
}

bool LinuxBoard::SmartThresholdSector(Call, int disk, Sector& thresholds) {
    return DiskSector(disk, &DiskCommands::SmartThresholds, thresholds);
}

bool LinuxBoard::SmartVersion(Call, int disk, int& version, int& revision) {
    Sector drive{};
    if (!DriveIdentity(disk, drive))
        return false;
    SmartVersionOf(drive, version, revision);
    return true;
}

} // namespace qv::hw
