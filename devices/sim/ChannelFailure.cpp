/*
 * Judges the given row by its channel's kind alone and changes nothing, so latching is left to the
 * caller.
 */
#include "ChannelFailure.h"

#include "BoardTypes.h"

namespace qv::sim {

bool ChannelFailing(int channel, const ChannelRow& row) {
    const ChannelInfo* c = FindChannel(channel);
    if (!c)
        return false;
    switch (c->kind) {
    case ChannelKind::Voltage:
        // A reading equal to a limit still passes: with upper 5250, 5250 is good and 5251 fails.
        return row.value > row.upper || row.value < row.lower;
    case ChannelKind::Temperature:
        return row.value > row.upper;
    case ChannelKind::Input:
        // A default row has mask 1, so its input cannot fail until unmasked.
        return row.value != 0 && row.mask == 0;
    case ChannelKind::Backlight:
        return row.value != 0;
    case ChannelKind::Watchdog:
    case ChannelKind::Mirror:
    case ChannelKind::Smart:
        return false;
    }
    return false;
}

} // namespace qv::sim
