#pragma once
// How qvevents shows one event-log record: one line per record,
//   <seq>  <local time>  <source>  <type>  <identifier>  <action>, <channel>  "<string>" ...  data: <hex>
// for example
//   7  2024-05-02 14:03:11  Orvane  error  0xC0000302  buzzer, +12V  "System Error"
#include "platform/EventLogReader.h"

#include <cstdint>
#include <string>

namespace qv::events {

// "error", "warning", "information", "audit success", "audit failure", else "type <n>".
std::string TypeName(WORD type);

// The low 16 bits of the identifier read as action x 256 + channel: "buzzer, +12V"; "code <n>"
// when the action or the channel is not one of the system's.
std::string DescribeCode(DWORD eventId);

// Local time "YYYY-MM-DD HH:MM:SS" of a Unix time in milliseconds.
std::string LocalTime(std::int64_t timeMs);

// The string in double quotes; quotes, backslashes and control characters escaped (\n, \xNN),
// so a record stays on one line.
std::string Quote(const std::string& text);

// "data: 0A 1B ..." (upper-case hex); "" without data.
std::string HexData(const std::vector<std::uint8_t>& data);

std::string FormatRecord(const EventRecord& record);

// The same record as one JSON object (--json): the fields of the line, named,
//   {"seq":7,"time":"2024-05-02 14:03:11","source":"Orvane","type":"error","id":"0xC0000302",
//    "action":"buzzer","channel":"+12V","strings":["System Error"],"data":"0A 1B"}
// ("code": n in place of action and channel where they are not the system's; "data" only with data).
std::string FormatRecordJson(const EventRecord& record);

} // namespace qv::events
