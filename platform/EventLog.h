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

// Writes one record in one transaction. FALSE when the handle is not a registered source, the
// arguments are inconsistent (strings or data missing for a non-zero count), or the log cannot be
// written (unwritable, damaged). The user identifier is not recorded.
BOOL ReportEvent(HANDLE hEventLog, WORD wType, WORD wCategory, DWORD dwEventID, PSID lpUserSid,
                 WORD wNumStrings, DWORD dwDataSize, const LPCSTR* lpStrings, const void* lpRawData);

BOOL DeregisterEventSource(HANDLE hEventLog);
