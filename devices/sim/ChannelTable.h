#pragma once
// The board's channels: names, what latches their event, and the board's own default readings
// and limits.
#include <optional>
#include <string_view>

namespace qv::sim {

struct ChannelRow;

enum class ChannelKind {
    Voltage,     // fails outside lower..upper (mV)
    Temperature, // fails above upper (°C); no lower limit
    Input,       // fails while the input is active and not masked
    Watchdog,    // latched by expiry
    Backlight,   // fails while the backlight is failed
    Manual,      // raised by hand only
};

struct ChannelInfo {
    int id;
    const char* name;  // as the monitor names it
    const char* alias; // short name for the shell
    ChannelKind kind;
    int value;
    int upper;
    int lower;
};

const ChannelInfo& ChannelAt(int channel); // 0..14
// A number 0..14, or a channel's alias or name, without regard to case.
std::optional<int> ChannelFromText(std::string_view text);

// Whether the channel's failure condition holds for its row now.
bool ChannelFailing(int channel, const ChannelRow& row);

} // namespace qv::sim
