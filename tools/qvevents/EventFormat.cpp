/*
 * Turns an event-log record into a line of text. FormatRecord puts the fields in order, two spaces
 * apart, and leaves each field to a helper that needs nothing but its argument. Strings and source
 * go through eventlog::EscapeText, and a value that has no name is shown as a number rather than
 * dropped.
 */
#include "tools/qvevents/EventFormat.h"

#include "devices/common/ChannelTable.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace qv::events {
namespace {

// Actions of the event codes: code = action x 256 + channel.
constexpr std::array<const char*, 6> kActions = {"error",  "alarm output", "lamp output",
                                                 "buzzer", "popup",        "shutdown"};

} // namespace

std::string TypeName(WORD type) {
    switch (type) {
    case 0x0001:
        return "error";
    case 0x0002:
        return "warning";
    case 0x0004:
        return "information";
    case 0x0008:
        return "audit success";
    case 0x0010:
        return "audit failure";
    default:
        return "type " + std::to_string(type);
    }
}

// For 0xC0000302 the low half is 0x0302: action 3, "buzzer", and channel 2. The high half is
// ignored here; FormatRecord prints the whole identifier beside it. Action 6 or above falls
// outside kActions, so 0x0600 becomes "code 1536".
std::string DescribeCode(DWORD eventId) {
    const unsigned code = eventId & 0xFFFFu;
    const unsigned action = code >> 8;
    const int channel = static_cast<int>(code & 0xFFu);
    if (action >= kActions.size() || !IsChannel(channel))
        return "code " + std::to_string(code);
    return std::string(kActions[action]) + ", " + ChannelName(channel);
}

std::string LocalTime(std::int64_t timeMs) {
    // Milliseconds are cut off, not rounded: 1999 gives second 1.
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    std::tm tm{};
    if (!::localtime_r(&seconds, &tm))
        return "?";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

std::string Quote(const std::string& text) {
    return "\"" + eventlog::EscapeText(text) + "\"";
}

std::string HexData(const std::vector<std::uint8_t>& data) {
    if (data.empty())
        return {};
    std::string out = "data:";
    for (std::uint8_t byte : data) {
        // Exactly a blank, two digits and the terminating zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", byte);
        out += hex;
    }
    return out;
}

std::string FormatRecord(const EventRecord& record) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", record.eventId);
    std::string line = std::to_string(record.sequence) + "  " + LocalTime(record.timeMs) + "  " +
                       eventlog::EscapeText(record.source) + "  " + TypeName(record.type) + "  " + id + "  " +
                       DescribeCode(record.eventId);
    for (const auto& s : record.strings)
        line += "  " + Quote(s);
    // Tested here as well, since an empty HexData would still leave two trailing blanks on the
    // line.
    if (!record.data.empty())
        line += "  " + HexData(record.data);
    return line;
}

} // namespace qv::events
