/*
 * Describes the board's channels in a fixed table and decides, from a channel's kind, whether its
 * present row counts as failing. The limits compared are those in the row, not the table's
 * defaults.
 */
#include "ChannelTable.h"

#include "BoardTypes.h"

#include <array>

namespace qv::sim {
namespace {

// ChannelAt indexes by position, so each entry must stand at its own id. The numbers are value,
// upper, lower; on negative rails upper is the one nearer zero.
constexpr std::array<ChannelInfo, kChannelCount> kChannels = {{
    {0, "3v3", ChannelKind::Voltage, 3300, 3600, 3000},
    {1, "5v", ChannelKind::Voltage, 5000, 5500, 4500},
    {2, "12v", ChannelKind::Voltage, 12000, 13200, 10800},
    {3, "-5v", ChannelKind::Voltage, -5000, -4500, -5500},
    {4, "-12v", ChannelKind::Voltage, -12000, -10800, -13200},
    {5, "vcorea", ChannelKind::Voltage, 1250, 1350, 1150},
    {6, "vcoreb", ChannelKind::Voltage, 1500, 1610, 1390},
    {7, "system", ChannelKind::Temperature, 35, 50, 0},
    {8, "cpu", ChannelKind::Temperature, 45, 64, 0},
    {9, "input1", ChannelKind::Input, 0, 0, 0},
    {10, "input2", ChannelKind::Input, 0, 0, 0},
    {11, "watchdog", ChannelKind::Watchdog, 0, 0, 0},
    {12, "backlight", ChannelKind::Backlight, 0, 0, 0},
    {13, "mirror", ChannelKind::Manual, 0, 0, 0},
    {14, "smart", ChannelKind::Manual, 0, 0, 0},
}};

} // namespace

// Throws std::out_of_range outside 0..14; a negative channel becomes a huge index and throws too.
const ChannelInfo& ChannelAt(int channel) {
    return kChannels.at(static_cast<size_t>(channel));
}

bool ChannelFailing(int channel, const ChannelRow& row) {
    switch (ChannelAt(channel).kind) {
    case ChannelKind::Voltage:
        // The limits themselves still pass: with upper 3600, 3600 is good and 3601 fails.
        return row.value > row.upper || row.value < row.lower;
    case ChannelKind::Temperature:
        return row.value > row.upper;
    case ChannelKind::Input:
        return row.value != 0 && row.mask == 0;
    case ChannelKind::Backlight:
        return row.value != 0;
    case ChannelKind::Watchdog:
    case ChannelKind::Manual:
        return false;
    }
    return false;
}

} // namespace qv::sim
