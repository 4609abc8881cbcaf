#include "tools/qvevents/EventFormat.h"

#include "devices/common/ChannelTable.h"
#include "tools/common/JsonLine.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace qv::events {
namespace {

// Actions of the event codes: code = action x 256 + channel.
constexpr std::array<const char*, 6> kActions = {"error",  "alarm output", "lamp output",
                                                 "buzzer", "popup",        "shutdown"};

// The action and channel of the identifier; false when they are not the system's.
bool Decode(DWORD eventId, const char*& action, const char*& channel) {
    const unsigned code = eventId & 0xFFFFu;
    const unsigned a = code >> 8;
    const int c = static_cast<int>(code & 0xFFu);
    if (a >= kActions.size() || !IsChannel(c))
        return false;
    action = kActions[a];
    channel = ChannelName(c);
    return true;
}

std::string IdText(DWORD eventId) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", eventId);
    return id;
}

std::string DataBytes(const std::vector<std::uint8_t>& data) {
    std::string out;
    for (std::uint8_t byte : data) {
        char hex[4];
        std::snprintf(hex, sizeof hex, out.empty() ? "%02X" : " %02X", byte);
        out += hex;
    }
    return out;
}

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

std::string DescribeCode(DWORD eventId) {
    const char* action = nullptr;
    const char* channel = nullptr;
    if (!Decode(eventId, action, channel))
        return "code " + std::to_string(eventId & 0xFFFFu);
    return std::string(action) + ", " + channel;
}

std::string LocalTime(std::int64_t timeMs) {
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
    return data.empty() ? std::string() : "data: " + DataBytes(data);
}

std::string FormatRecord(const EventRecord& record) {
    std::string line = std::to_string(record.sequence) + "  " + LocalTime(record.timeMs) + "  " +
                       eventlog::EscapeText(record.source) + "  " + TypeName(record.type) + "  " +
                       IdText(record.eventId) + "  " + DescribeCode(record.eventId);
    for (const auto& s : record.strings)
        line += "  " + Quote(s);
    if (!record.data.empty())
        line += "  " + HexData(record.data);
    return line;
}

std::string FormatRecordJson(const EventRecord& record) {
    tools::JsonLine json;
    json.Add("seq", record.sequence)
        .Add("time", LocalTime(record.timeMs))
        .Add("source", record.source)
        .Add("type", TypeName(record.type))
        .Add("id", IdText(record.eventId));
    const char* action = nullptr;
    const char* channel = nullptr;
    if (Decode(record.eventId, action, channel))
        json.Add("action", action).Add("channel", channel);
    else
        json.Add("code", static_cast<std::int64_t>(record.eventId & 0xFFFFu));
    json.Add("strings", record.strings);
    if (!record.data.empty())
        json.Add("data", DataBytes(record.data));
    return json.Text();
}

} // namespace qv::events
