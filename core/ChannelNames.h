#pragma once
// The channel numbering shared by the monitor, the settings program, the remote service, the event
// engine and qvevents: one name and one settings key per channel. "Univesal Input1" is spelled so.
#include <array>

namespace qv {

inline constexpr int kChannelCount = 15;

struct ChannelInfo {
    const char* name;
    const char* key; // settings key below SOFTWARE\QV3820
};

inline constexpr std::array<ChannelInfo, kChannelCount> kChannels = {{
    {"+3.3V", "VOLT"},
    {"+5.0V", "VOLT"},
    {"+12V", "VOLT"},
    {"-5.0V", "VOLT"},
    {"-12V", "VOLT"},
    {"VcoreA", "VOLT"},
    {"VcoreB", "VOLT"},
    {"System", "TEMP"},
    {"CPU", "TEMP"},
    {"Universal Input0", "INPUT"},
    {"Univesal Input1", "INPUT"},
    {"Watchdog Timer", "WDT"},
    {"Backlight", "LIGHT"},
    {"Mirror Disk", "MIRROR"},
    {"SMART", "SMART"},
}};

constexpr bool IsChannel(int channel) {
    return channel >= 0 && channel < kChannelCount;
}

// The channel's name; "" for a number outside 0 to 14.
constexpr const char* ChannelName(int channel) {
    return IsChannel(channel) ? kChannels[channel].name : "";
}

// The channel's settings key; "" for a number outside 0 to 14.
constexpr const char* ChannelKey(int channel) {
    return IsChannel(channel) ? kChannels[channel].key : "";
}

} // namespace qv
