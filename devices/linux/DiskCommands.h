#pragma once
// One disk reached through SG_IO with the commands of AtaPassThrough.h. A disk that sleeps is not
// woken by the monitor (its turn-off put it to sleep; a spin-up would hold the poll for seconds):
// while CHECK POWER MODE says standby, the SMART and identification commands answer from the
// disk's last answers, and only a command never answered before goes to the disk.
#include "AtaPassThrough.h"
#include "DeviceNode.h"
#include "devices/common/DiskSector.h"

#include <map>
#include <optional>
#include <string>

namespace qv::hw {

class DiskCommands {
public:
    DiskCommands(DeviceOpener& opener, std::string path) : m_opener(opener), m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }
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
    std::optional<Answer> Send(DeviceNode& node, AtaCommand command);
    bool Sleeping(DeviceNode& node);

    DeviceOpener& m_opener;
    std::string m_path;
    std::map<AtaCommand, Answer> m_last;
};

} // namespace qv::hw
