#pragma once
// The channel numbering shared by the boards (simulated and Linux), the monitor, the settings
// program, the remote service, the event engine and the tools, and every fact kept per channel,
// in one table. Code that needs to know what a channel is asks this table instead of testing
// number ranges. Header only, so tools without the libraries (qvevents) use it too. "Univesal
// Input1" is spelled so.
#include <array>
#include <cstddef>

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
    // The board's facts: a short name (qvsim's keys, the board description's channel names), and
    // the nominal reading with its default limits (mV or °C; the simulated board starts with them).
    const char* alias;
    int nominal;
    int upper;
    int lower;
};

inline constexpr std::array<ChannelInfo, kChannelCount> kChannels = {{
    {0, "+3.3V", "VOLT", ChannelKind::Voltage, false, 1, "VOLT", "3v3", 3300, 3600, 3000},
    {1, "+5.0V", "VOLT", ChannelKind::Voltage, false, 2, "VOLT", "5v", 5000, 5500, 4500},
    {2, "+12V", "VOLT", ChannelKind::Voltage, false, 3, "VOLT", "12v", 12000, 13200, 10800},
    {3, "-5.0V", "VOLT", ChannelKind::Voltage, false, 4, "VOLT", "-5v", -5000, -4500, -5500},
    {4, "-12V", "VOLT", ChannelKind::Voltage, false, 5, "VOLT", "-12v", -12000, -10800, -13200},
    {5, "VcoreA", "VOLT", ChannelKind::Voltage, false, 0, "VOLT", "vcorea", 1250, 1350, 1150},
    {6, "VcoreB", "VOLT", ChannelKind::Voltage, false, 6, "VOLT", "vcoreb", 1500, 1610, 1390},
    {7, "System", "TEMP", ChannelKind::Temperature, false, 8, "TEMP", "system", 35, 50, 0},
    {8, "CPU", "TEMP", ChannelKind::Temperature, false, 7, "TEMP", "cpu", 45, 64, 0},
    {9, "Universal Input0", "INPUT", ChannelKind::Input, false, -1, "INPUT", "input1", 0, 0, 0},
    {10, "Univesal Input1", "INPUT", ChannelKind::Input, true, -1, "INPUT", "input2", 0, 0, 0},
    {11, "Watchdog Timer", "WDT", ChannelKind::Watchdog, false, 9, "WDT", "watchdog", 0, 0, 0},
    {12, "Backlight", "LIGHT", ChannelKind::Backlight, false, 10, "LIGHT", "backlight", 0, 0, 0},
    {13, "Mirror Disk", "MIRROR", ChannelKind::Mirror, false, 11, "", "mirror", 0, 0, 0},
    {14, "SMART", "SMART", ChannelKind::Smart, false, 12, "SMART", "smart", 0, 0, 0},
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
// A channel's row; channel must be one (0 to kChannelCount - 1).
constexpr const ChannelInfo& ChannelAt(int channel) {
    return kChannels.at(static_cast<std::size_t>(channel));
}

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

constexpr const char* ChannelAlias(int channel) {
    return IsChannel(channel) ? kChannels[channel].alias : "";
}

// How many channels are of the kind (the voltages, the readings ...).
constexpr int CountOf(ChannelKind kind) {
    int n = 0;
    for (const ChannelInfo& c : kChannels)
        n += c.kind == kind;
    return n;
}

// The universal input a channel reads (1 or 2), 0 for a channel that is no input.
constexpr int InputOf(int channel) {
    return ChannelIs(channel, ChannelKind::Input) ? (UsesSecondValues(channel) ? 2 : 1) : 0;
}

// The channel of universal input 1 or 2; -1 for another number.
constexpr int InputChannel(int input) {
    for (const ChannelInfo& c : kChannels)
        if (InputOf(c.number) == input && input != 0)
            return c.number;
    return -1;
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

// The boards keep a reading and limits for the first channels only: the voltages, then the
// temperatures.
constexpr bool ReadingsComeFirst() {
    const int voltages = CountOf(ChannelKind::Voltage);
    const int readings = voltages + CountOf(ChannelKind::Temperature);
    for (int i = 0; i < kChannelCount; ++i)
        if (ChannelIs(i, ChannelKind::Voltage) != (i < voltages) ||
            ChannelIs(i, ChannelKind::Temperature) != (i >= voltages && i < readings))
            return false;
    return true;
}

static_assert(NumbersAreTheirPlaces(), "a channel's number is its place in the table");
static_assert(ReadingsComeFirst(), "the voltages first, then the temperatures");
static_assert(StatusBitsAreDistinct(), "no two channels share a status-record bit");
static_assert(ChannelIs(kWatchdogChannel, ChannelKind::Watchdog) &&
              ChannelIs(kBacklightChannel, ChannelKind::Backlight) &&
              ChannelIs(kMirrorChannel, ChannelKind::Mirror) && ChannelIs(kSmartChannel, ChannelKind::Smart));

} // namespace channel_table_checks

} // namespace qv
