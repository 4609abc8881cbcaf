// The commands of the disk helper by name, and the command a pass-through block carries; shared by
// the helper and its client.
#include "AtaHelper.h"

#include <cstring>

namespace qv::hw {
namespace {

struct NamedCommand {
    AtaCommand command;
    const char* name;
};
// Serves all three lookups below. A command left out of it has no name, cannot be parsed from one
// and is not recognised from its block.
constexpr NamedCommand kCommands[] = {
    {AtaCommand::IdentifyDevice, "identify"},        {AtaCommand::SmartEnable, "smart-enable"},
    {AtaCommand::SmartReadData, "smart-data"},       {AtaCommand::SmartReadThresholds, "smart-thresholds"},
    {AtaCommand::SmartReturnStatus, "smart-status"}, {AtaCommand::CheckPowerMode, "check-power-mode"},
    {AtaCommand::StandbyImmediate, "standby"},
};

} // namespace

const char* AtaCommandName(AtaCommand command) {
    for (const NamedCommand& c : kCommands)
        if (c.command == command)
            return c.name;
    // This placeholder is in no table entry, so AtaCommandNamed turns it back into nullopt.
    return "?";
}

std::optional<AtaCommand> AtaCommandNamed(const std::string& name) {
    for (const NamedCommand& c : kCommands)
        if (name == c.name)
            return c.command;
    return std::nullopt;
}

// Rebuilds the block of each known command and compares all 16 bytes, so a block that differs in a
// single byte, even with the same ATA command in it, is not recognised.
std::optional<AtaCommand> AtaCommandOf(const std::uint8_t* cdb, std::size_t length) {
    if (!cdb || length != sizeof(Cdb))
        return std::nullopt;
    for (const NamedCommand& c : kCommands)
        if (std::memcmp(PassThroughCdb(RequestFor(c.command)).data(), cdb, length) == 0)
            return c.command;
    return std::nullopt;
}

} // namespace qv::hw
