#pragma once
// The copy of every event-log record that goes to syslog.
#include "platform/EventLog.h"
#include "platform/EventLogReader.h"

#include <string>
#include <vector>

namespace qv::eventlog {

// "event 0xC0000302 code 770: \"System Error\" [12 data bytes]"; control characters in the strings
// are written as \n, \t or \xNN so one record stays one syslog line.
std::string SyslogText(const EventRecord& record);

// syslog priority for an event type (error, warning, information; anything else notice).
int SyslogPriority(WORD type);

// The journal's MESSAGE_ID of a record identifier: one 128-bit id per identifier, the identifier in
// its last 32 bits.
inline constexpr const char* kMessageIdBase = "3f6b2a9c1e4d4b7a8c5e0d21";
std::string MessageId(DWORD eventId);

// The record's fields in the journal: the program as its identity (SYSLOG_IDENTIFIER), MESSAGE_ID,
// QV_EVENT_ID (0xC0000302), QV_SOURCE, and what the program names (SetEventJournalFields).
std::vector<LogField> JournalFields(const EventRecord& record);

// Sends the record, with the source name as identity in syslog and its fields in the journal. Never fails:
// without a syslog daemon the message is simply lost.
void SendToSyslog(const EventRecord& record);

} // namespace qv::eventlog
