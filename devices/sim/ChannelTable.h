#pragma once
// The board's channels as the hardware has them: what latches each event, the board's own default
// readings and limits, and a short name for the shell. What the channels are called belongs to
// the system, not to the board.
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
    const char* alias; // short name for the shell
    ChannelKind kind;
    int value;
    int upper;
    int lower;
};

const ChannelInfo& ChannelAt(int channel); // 0..14

// Whether the channel's failure condition holds for its row now.
bool ChannelFailing(int channel, const ChannelRow& row);

} // namespace qv::sim
