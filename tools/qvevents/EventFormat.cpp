#include "tools/qvevents/EventFormat.h"

#include "core/EventCodes.h"
#include "devices/common/ChannelTable.h"
#include "tools/common/JsonLine.h"

#include <cstdio>
#include <ctime>

namespace qv::events {
namespace {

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
    const char* action = EventActionName(eventId);
    if (!action || !IsChannel(EventChannel(eventId)))
        return "code " + std::to_string(eventId & 0xFFFFu);
    return std::string(action) + ", " + ChannelName(EventChannel(eventId));
}

std::string LocalTime(std::int64_t timeMs) {
    // Records come in bursts within one second (a failing poll writes dozens): the text of the last
    // second is kept.
    thread_local std::time_t lastSeconds = -1;
    thread_local std::string lastText;
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    if (seconds == lastSeconds)
        return lastText;
    std::tm tm{};
    if (!::localtime_r(&seconds, &tm))
        return "?";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    lastSeconds = seconds;
    lastText = text;
    return lastText;
}

std::string Quote(const std::string& text) {
    return "\"" + eventlog::EscapeText(text) + "\"";
}

std::string HexData(const std::vector<std::uint8_t>& data) {
    return data.empty() ? std::string() : "data: " + DataBytes(data);
}

std::string FormatRecord(const EventRecord& record) {
    std::string line;
    line.reserve(128);
    for (const std::string& part :
         {std::to_string(record.sequence), LocalTime(record.timeMs), eventlog::EscapeText(record.source),
          TypeName(record.type), IdText(record.eventId), DescribeCode(record.eventId)}) {
        if (!line.empty())
            line += "  ";
        line += part;
    }
    for (const auto& s : record.strings) {
        line += "  ";
        line += Quote(s);
    }
    if (!record.data.empty()) {
        line += "  ";
        line += HexData(record.data);
    }
    return line;
}

std::string FormatRecordJson(const EventRecord& record) {
    tools::JsonLine json;
    json.Add("seq", record.sequence)
        .Add("time", LocalTime(record.timeMs))
        .Add("source", record.source)
        .Add("type", TypeName(record.type))
        .Add("id", IdText(record.eventId));
    const char* action = EventActionName(record.eventId);
    if (action && IsChannel(EventChannel(record.eventId)))
        json.Add("action", action).Add("channel", ChannelName(EventChannel(record.eventId)));
    else
        json.Add("code", static_cast<std::int64_t>(record.eventId & 0xFFFFu));
    json.Add("strings", record.strings);
    if (!record.data.empty())
        json.Add("data", DataBytes(record.data));
    return json.Text();
}

} // namespace qv::events
