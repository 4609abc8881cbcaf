#pragma once
// The event log: register a source, report records, deregister. Records are kept in eventlog.db in
// the state folder (read back with qv::EventLogReader) and every record is also sent to syslog.
#include "platform/WinTypes.h"

using PSID = void*;

inline constexpr WORD EVENTLOG_SUCCESS = 0x0000;
inline constexpr WORD EVENTLOG_ERROR_TYPE = 0x0001;
inline constexpr WORD EVENTLOG_WARNING_TYPE = 0x0002;
inline constexpr WORD EVENTLOG_INFORMATION_TYPE = 0x0004;

// Server null or empty means this computer; any other server is refused (null handle). The source
// name must not be empty. The log file itself is not touched until the first report, so a damaged
// log shows as a failing ReportEvent, not as a failing registration.
HANDLE RegisterEventSource(LPCSTR lpUNCServerName, LPCSTR lpSourceName);

// Writes one record in one transaction; once it returns TRUE the record survives a killed process,
// and soon after the next qv::FlushEventLog a power loss too. FALSE when the handle is not a
// registered source, the arguments are inconsistent (strings or data missing for a non-zero
// count), or the log cannot be written (unwritable, damaged). The user identifier is not recorded.
//
// The caller never waits long for the log: when another connection keeps eventlog.db locked past
// the store wait limit (platform/StoreWait.h), the record is held back in memory and written, in
// order, by a later ReportEvent or qv::FlushEventLog; the call returns TRUE, and the record is in
// syslog at once.
BOOL ReportEvent(HANDLE hEventLog, WORD wType, WORD wCategory, DWORD dwEventID, PSID lpUserSid,
                 WORD wNumStrings, DWORD dwDataSize, const LPCSTR* lpStrings, const void* lpRawData);

BOOL DeregisterEventSource(HANDLE hEventLog);

namespace qv {

// Writes the records held back by a locked log, in order, as far as the log lets it now (waiting
// at most the store wait limit), then has the records written since the last call put on the disk
// by a thread of the log's own, without waiting for the disk. True when no record is left held
// back. A program that reports calls it regularly (the monitor once a poll), so held records do
// not wait for the next report.
bool FlushEventLog();

// What the records reported since the last call came to: Failing when one could not be written to
// the file (a damaged or unwritable log; it went to syslog only), Good when all could, Unknown
// when none was reported. A program that reports looks once in a while (the monitor once a poll)
// and tells the operator.
enum class EventLogHealth { Unknown, Good, Failing };
EventLogHealth TakeEventLogHealth();

} // namespace qv
