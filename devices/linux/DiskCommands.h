#pragma once
// One disk reached through SG_IO with the commands of AtaPassThrough.h. A disk that sleeps is not
// woken by the monitor (its turn-off put it to sleep; a spin-up would hold the poll for seconds):
// while CHECK POWER MODE says standby, the SMART and identification commands answer from the
// disk's last answers, and only a command never answered before goes to the disk. A command
// waits 3 s at most (10 s for one that has to spin a sleeping disk up); a disk that let one run
// out answers nothing for a minute, so a hung disk holds the monitor's poll once, not every time.
#include "AtaPassThrough.h"
#include "DeviceNode.h"
#include "devices/common/DiskSector.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qv::hw {

class DiskCommands {
public:
    DiskCommands(DeviceOpener& opener, std::string path, std::function<std::int64_t()> nowMs)
        : m_opener(opener), m_path(std::move(path)), m_nowMs(std::move(nowMs)) {}

    const std::string& Path() const { return m_path; }
    // The disk answered SG_IO with ENOTTY: it has no SCSI layer (an NVMe disk), so no ATA command
    // can reach it.
    bool NoPassThrough() const { return m_noPassThrough; }
    bool Reachable();

    bool Identify(dev::Sector& sector) { return Sector(AtaCommand::IdentifyDevice, sector); }
    bool SmartData(dev::Sector& sector) { return Sector(AtaCommand::SmartReadData, sector); }
    bool SmartThresholds(dev::Sector& sector) { return Sector(AtaCommand::SmartReadThresholds, sector); }
    bool EnableSmart();
    // 0 healthy, 1 a threshold exceeded.
    bool SmartStatus(int& status);
    bool Standby();

private:
    struct Answer {
        dev::Sector sector{};
        AtaRegisters registers;
    };

    bool Sector(AtaCommand command, dev::Sector& sector);
    // The answer of the disk, or of its last answer while it sleeps.
    std::optional<Answer> Ask(AtaCommand command);
    std::optional<Answer> Send(DeviceNode& node, AtaCommand command, unsigned timeoutMs);
    std::unique_ptr<DeviceNode> Open();
    bool Sleeping(DeviceNode& node);

    DeviceOpener& m_opener;
    std::string m_path;
    std::function<std::int64_t()> m_nowMs;
    std::int64_t m_quietUntilMs = 0; // after a command ran out of time
    std::map<AtaCommand, Answer> m_last;
    bool m_noPassThrough = false;
};

} // namespace qv::hw
