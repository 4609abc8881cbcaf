#pragma once
// The copy of every event-log record that goes to syslog.
#include "platform/EventLogReader.h"

#include <string>

namespace qv::eventlog {

// "event 0xC0000302 code 770: \"System Error\" [12 data bytes]"; control characters in the strings
// are written as \n, \t or \xNN so one record stays one syslog line.
std::string SyslogText(const EventRecord& record);

// syslog priority for an event type (error, warning, information; anything else notice).
int SyslogPriority(WORD type);

// Sends the record with the source name as identity. Never fails: without a syslog daemon the
// message is simply lost.
void SendToSyslog(const EventRecord& record);

} // namespace qv::eventlog
