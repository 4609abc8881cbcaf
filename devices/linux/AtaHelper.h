#pragma once
// The small privileged helper that sends the backend's ATA commands to a disk for a monitor that
// may not: ATA pass-through needs CAP_SYS_RAWIO, and opening /dev/sdX the disk group's rights,
// which would let the monitor (a large windowed program) read every byte of every disk. The
// helper, qv3820-ata, holds only cap_sys_rawio and cap_dac_read_search (set by the package's
// postinst), may be run only by the group qv3820, takes a whole-disk block device below /dev and
// one command of AtaPassThrough.h by name, and sends nothing else: no write command can reach a
// disk through it. It answers one binary record on standard output.
//
//   qv3820-ata DEVICE COMMAND TIMEOUT_MS      exit 0 with the record; 2 for a refused request
#include "AtaPassThrough.h"
#include "DeviceNode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv::hw {

// The helper's answer: the SG_IO outcome of the one command.
struct AtaHelperRecord {
    std::int32_t error = 0; // errno of open or SG_IO, 0 when it ran
    std::uint8_t status = 0;
    std::uint8_t senseLength = 0;
    std::uint16_t hostStatus = 0;
    std::uint16_t driverStatus = 0;
    std::uint16_t unused = 0;
    std::int32_t resid = 0;
    std::uint8_t sense[32] = {};
    std::uint8_t data[512] = {};
};
static_assert(sizeof(AtaHelperRecord) == 560);

// The commands by the names the helper takes ("identify", "smart-data" ...).
const char* AtaCommandName(AtaCommand command);
std::optional<AtaCommand> AtaCommandNamed(const std::string& name);
// The command whose pass-through block this is; nullopt for any other block.
std::optional<AtaCommand> AtaCommandOf(const std::uint8_t* cdb, std::size_t length);

// The disks of the machine: opened directly where the process may, else (open refused, or SG_IO
// refused for want of CAP_SYS_RAWIO) every SG_IO goes through the helper at helperPath.
std::unique_ptr<DeviceOpener> MakeMachineDiskOpener(std::string helperPath);

// qv3820-ata beside the program, or in lib/qv3820 of its prefix.
std::string AtaHelperPath();

} // namespace qv::hw
