#pragma once
// When the simulated board latches a channel's event: its failure condition, by the channel's kind
// (devices/common/ChannelTable.h).
namespace qv::sim {

struct ChannelRow;

// Whether the channel's failure condition holds for its row now: a voltage outside lower..upper,
// a temperature above upper, an input active and not masked, a failed backlight. The watchdog's
// event is latched by its expiry; the mirror and SMART channels are raised by hand only.
bool ChannelFailing(int channel, const ChannelRow& row);

} // namespace qv::sim
