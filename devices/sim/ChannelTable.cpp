#include "ChannelTable.h"

#include "BoardTypes.h"

#include <array>
#include <cctype>
#include <charconv>

namespace qv::sim {
namespace {

constexpr std::array<ChannelInfo, kChannelCount> kChannels = {{
    {0, "+3.3V", "3v3", ChannelKind::Voltage, 3300, 3600, 3000},
    {1, "+5.0V", "5v", ChannelKind::Voltage, 5000, 5500, 4500},
    {2, "+12V", "12v", ChannelKind::Voltage, 12000, 13200, 10800},
    {3, "-5.0V", "-5v", ChannelKind::Voltage, -5000, -4500, -5500},
    {4, "-12V", "-12v", ChannelKind::Voltage, -12000, -10800, -13200},
    {5, "VcoreA", "vcorea", ChannelKind::Voltage, 1250, 1350, 1150},
    {6, "VcoreB", "vcoreb", ChannelKind::Voltage, 1500, 1610, 1390},
    {7, "System", "system", ChannelKind::Temperature, 35, 50, 0},
    {8, "CPU", "cpu", ChannelKind::Temperature, 45, 64, 0},
    {9, "Universal Input0", "input1", ChannelKind::Input, 0, 0, 0},
    {10, "Univesal Input1", "input2", ChannelKind::Input, 0, 0, 0},
    {11, "Watchdog Timer", "watchdog", ChannelKind::Watchdog, 0, 0, 0},
    {12, "Backlight", "backlight", ChannelKind::Backlight, 0, 0, 0},
    {13, "Mirror Disk", "mirror", ChannelKind::Manual, 0, 0, 0},
    {14, "SMART", "smart", ChannelKind::Manual, 0, 0, 0},
}};

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

const ChannelInfo& ChannelAt(int channel) {
    return kChannels.at(static_cast<size_t>(channel));
}

std::optional<int> ChannelFromText(std::string_view text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec == std::errc() && end == text.data() + text.size())
        return n >= 0 && n < kChannelCount ? std::optional<int>(n) : std::nullopt;
    for (const ChannelInfo& c : kChannels)
        if (SameNoCase(text, c.alias) || SameNoCase(text, c.name))
            return c.id;
    return std::nullopt;
}

bool ChannelFailing(int channel, const ChannelRow& row) {
    switch (ChannelAt(channel).kind) {
    case ChannelKind::Voltage:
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
