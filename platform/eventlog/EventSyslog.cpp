/*
 * Turns an event record into one line of text and passes it to SystemLog under the record's source
 * name. SendToSyslog takes the priority from the record's type and the text from SyslogText, which
 * runs each string through EscapeText before quoting it.
 */
#include "platform/eventlog/EventSyslog.h"

#include "platform/EventLog.h"
#include "platform/SystemLog.h"

#include <syslog.h>

#include <cstdio>

namespace qv::eventlog {

std::string EscapeText(const std::string& text) {
    std::string out;
    // Unsigned, so UTF-8 bytes from 0x80 up are not negative, fail the < 0x20 test and pass
    // through unchanged.
    for (unsigned char ch : text) {
        switch (ch) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        // Quotes and backslashes are escaped too, so a string cannot appear to end early: a"b
        // becomes a\"b.
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (ch < 0x20 || ch == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", ch);
                out += hex;
            } else {
                out += static_cast<char>(ch);
            }
        }
    }
    return out;
}

std::string SyslogText(const EventRecord& record) {
    char head[64];
    std::snprintf(head, sizeof head, "event 0x%08X code %u:", record.eventId, record.eventId & 0xFFFFu);
    std::string text = head;
    for (const auto& s : record.strings)
        text += " \"" + EscapeText(s) + '"';
    // Only the size of the binary data is told, not its bytes.
    if (!record.data.empty())
        text += " [" + std::to_string(record.data.size()) + " data bytes]";
    return text;
}

int SyslogPriority(WORD type) {
    switch (type) {
    case EVENTLOG_ERROR_TYPE:
        return LOG_ERR;
    case EVENTLOG_WARNING_TYPE:
        return LOG_WARNING;
    case EVENTLOG_INFORMATION_TYPE:
        return LOG_INFO;
    default:
        return LOG_NOTICE;
    }
}

void SendToSyslog(const EventRecord& record) {
    SystemLog(SyslogPriority(record.type), record.source, SyslogText(record));
}

} // namespace qv::eventlog
