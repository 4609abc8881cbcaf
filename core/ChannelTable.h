#pragma once
// The channel numbering shared by the monitor, the settings program, the remote service, the event
// engine and qvevents, and every fact the system keeps per channel, in one table. Code that needs
// to know what a channel is asks this table instead of testing number ranges. Header only, so
// tools without the library (qvevents) use it too. "Univesal Input1" is spelled so.
#include <array>

namespace qv {

inline constexpr int kChannelCount = 15;

enum class ChannelKind { Voltage, Temperature, Input, Watchdog, Backlight, Mirror, Smart };

struct ChannelInfo {
    int number;
    const char* name; // the popup's substitution for "%s", the event listing's channel
    const char* key;  // settings key below SOFTWARE\QV3820
    ChannelKind kind;
    // Reads the item values ending in 2 ("Flag2", "Alarm2" ...; "Event" is shared): the second
    // universal input, which shares its key with the first.
    bool secondValues;
    int statusBit; // bit of the status record's ERR and ERRM words; -1 for none
    // The key whose "Event" and monitoring flag gate the error record (action 0) that the poll's
    // channel-event step writes. The mirror disk's is empty: that step finds no settings for it,
    // and its record comes from the mirror step with "MIRROR".
    const char* eventLogKey;
};

inline constexpr std::array<ChannelInfo, kChannelCount> kChannels = {{
    {0, "+3.3V", "VOLT", ChannelKind::Voltage, false, 1, "VOLT"},
    {1, "+5.0V", "VOLT", ChannelKind::Voltage, false, 2, "VOLT"},
    {2, "+12V", "VOLT", ChannelKind::Voltage, false, 3, "VOLT"},
    {3, "-5.0V", "VOLT", ChannelKind::Voltage, false, 4, "VOLT"},
    {4, "-12V", "VOLT", ChannelKind::Voltage, false, 5, "VOLT"},
    {5, "VcoreA", "VOLT", ChannelKind::Voltage, false, 0, "VOLT"},
    {6, "VcoreB", "VOLT", ChannelKind::Voltage, false, 6, "VOLT"},
    {7, "System", "TEMP", ChannelKind::Temperature, false, 8, "TEMP"},
    {8, "CPU", "TEMP", ChannelKind::Temperature, false, 7, "TEMP"},
    {9, "Universal Input0", "INPUT", ChannelKind::Input, false, -1, "INPUT"},
    {10, "Univesal Input1", "INPUT", ChannelKind::Input, true, -1, "INPUT"},
    {11, "Watchdog Timer", "WDT", ChannelKind::Watchdog, false, 9, "WDT"},
    {12, "Backlight", "LIGHT", ChannelKind::Backlight, false, 10, "LIGHT"},
    {13, "Mirror Disk", "MIRROR", ChannelKind::Mirror, false, 11, ""},
    {14, "SMART", "SMART", ChannelKind::Smart, false, 12, "SMART"},
}};

// The channels that stand alone in their kind, for the code that handles exactly that one.
inline constexpr int kWatchdogChannel = 11;
inline constexpr int kBacklightChannel = 12;
inline constexpr int kMirrorChannel = 13;
inline constexpr int kSmartChannel = 14;

constexpr bool IsChannel(int channel) {
    return channel >= 0 && channel < kChannelCount;
}

// The channel's facts; null for a number outside 0 to 14.
constexpr const ChannelInfo* FindChannel(int channel) {
    return IsChannel(channel) ? &kChannels[channel] : nullptr;
}

// The channel's name; "" for a number outside 0 to 14.
constexpr const char* ChannelName(int channel) {
    return IsChannel(channel) ? kChannels[channel].name : "";
}

// The channel's settings key; "" for a number outside 0 to 14.
constexpr const char* ChannelKey(int channel) {
    return IsChannel(channel) ? kChannels[channel].key : "";
}

// False for a number outside 0 to 14.
constexpr bool ChannelIs(int channel, ChannelKind kind) {
    return IsChannel(channel) && kChannels[channel].kind == kind;
}

constexpr bool UsesSecondValues(int channel) {
    return IsChannel(channel) && kChannels[channel].secondValues;
}

// -1 for a channel without a bit and for a number outside 0 to 14.
constexpr int StatusBit(int channel) {
    return IsChannel(channel) ? kChannels[channel].statusBit : -1;
}

// "" for a number outside 0 to 14.
constexpr const char* EventLogKey(int channel) {
    return IsChannel(channel) ? kChannels[channel].eventLogKey : "";
}

namespace channel_table_checks {

constexpr bool NumbersAreTheirPlaces() {
    for (int i = 0; i < kChannelCount; ++i)
        if (kChannels[i].number != i)
            return false;
    return true;
}

constexpr bool StatusBitsAreDistinct() {
    for (int i = 0; i < kChannelCount; ++i)
        for (int j = i + 1; j < kChannelCount; ++j)
            if (kChannels[i].statusBit >= 0 && kChannels[i].statusBit == kChannels[j].statusBit)
                return false;
    return true;
}

static_assert(NumbersAreTheirPlaces(), "a channel's number is its place in the table");
static_assert(StatusBitsAreDistinct(), "no two channels share a status-record bit");
static_assert(ChannelIs(kWatchdogChannel, ChannelKind::Watchdog) &&
              ChannelIs(kBacklightChannel, ChannelKind::Backlight) &&
              ChannelIs(kMirrorChannel, ChannelKind::Mirror) && ChannelIs(kSmartChannel, ChannelKind::Smart));

} // namespace channel_table_checks

} // namespace qv
