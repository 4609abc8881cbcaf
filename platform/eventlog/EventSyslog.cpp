/*
 * Turns an event record into one line of text and a set of journal fields, and hands both to
 * SystemLog. SendToSyslog drives the rest: the priority comes from the record's type, the text
 * from its identifier and escaped strings, the fields from its identifier and source. The state
 * shared between calls is one atomic function pointer, through which the program adds fields of
 * its own.
 */
#include "platform/eventlog/EventSyslog.h"

#include "platform/EventLog.h"
#include "platform/SystemLog.h"

#include <syslog.h>

#include <atomic>
#include <cstdio>

namespace qv::eventlog {
namespace {

std::atomic<EventJournalFields> g_journalFields{nullptr};

} // namespace

std::string EscapeText(const std::string& text) {
    // Most texts need nothing escaped: copied as they are (a listing escapes every string).
    bool plain = true;
    // Read as unsigned, bytes from 0x80 up are not taken for control characters where char is
    // signed, so UTF-8 text passes unchanged.
    for (unsigned char ch : text)
        plain = plain && ch >= 0x20 && ch != 0x7F && ch != '"' && ch != '\\';
    if (plain)
        return text;
    std::string out;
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
    // The code is the low 16 bits of the identifier: 0x80001770 gives 0x1770, printed as 6000.
    std::snprintf(head, sizeof head, "event 0x%08X code %u:", record.eventId, record.eventId & 0xFFFFu);
    std::string text = head;
    for (const auto& s : record.strings)
        text += " \"" + EscapeText(s) + '"';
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

std::string MessageId(DWORD eventId) {
    // Room for 24 digits of kMessageIdBase, 8 of the identifier and the NUL; a longer base would
    // cut off identifier digits.
    char id[33];
    std::snprintf(id, sizeof id, "%s%08x", kMessageIdBase, eventId);
    return id;
}

std::vector<LogField> JournalFields(const EventRecord& record) {
    char eventId[16];
    std::snprintf(eventId, sizeof eventId, "0x%08X", record.eventId);
    std::vector<LogField> fields = {{"SYSLOG_IDENTIFIER", ProgramName()},
                                    {"MESSAGE_ID", MessageId(record.eventId)},
                                    {"QV_EVENT_ID", eventId},
                                    {"QV_SOURCE", record.source}};
    // Loaded once, so the pointer tested is the one called even if another thread replaces it in
    // between.
    if (const EventJournalFields named = g_journalFields.load()) {
        for (LogField& field : named(record))
            fields.push_back(std::move(field));
    }
    return fields;
}

void SendToSyslog(const EventRecord& record) {
    SystemLog(SyslogPriority(record.type), record.source, SyslogText(record), JournalFields(record));
}

} // namespace qv::eventlog

namespace qv {

void SetEventJournalFields(EventJournalFields fields) {
    eventlog::g_journalFields = fields;
}

} // namespace qv
