#pragma once
// The event log: register a source, report records, deregister. Records are kept in eventlog.db in
// the state folder (read back with qv::EventLogReader) and every record is also sent to syslog.
#include "platform/EventLogReader.h"
#include "platform/SystemLog.h"
#include "platform/WinTypes.h"

#include <vector>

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
// and soon after the next qv::FlushEventLog a power loss too. Inside a qv::EventLogBatch of the
// calling thread the record is kept for the batch's end instead (TRUE), and survives a killed
// process once the batch ended. FALSE when the handle is not a
// registered source, the arguments are inconsistent (strings or data missing for a non-zero
// count), or the log cannot take the record now (a full disk, a damaged or unwritable log). The
// user identifier is not recorded. The record is in syslog at once.
//
// The caller never waits long for the log, and a record the log cannot take now is not lost: it
// is kept in memory, in order, and written by a later ReportEvent or qv::FlushEventLog once the log
// can take it (a lock passes, the disk has space again, a damaged log is mended or removed). A log
// that another connection keeps locked past the store wait limit (platform/StoreWait.h) counts as
// taking the record: the call returns TRUE. At most 10,000 records are kept; when more were lost,
// the first record written afterwards says how many (source "EventLog", identifier 0x80001770).
BOOL ReportEvent(HANDLE hEventLog, WORD wType, WORD wCategory, DWORD dwEventID, PSID lpUserSid,
                 WORD wNumStrings, DWORD dwDataSize, const LPCSTR* lpStrings, const void* lpRawData);

BOOL DeregisterEventSource(HANDLE hEventLog);

namespace qv {

// Checks that the open log was not damaged in place (its header, a few microseconds), writes the
// records kept in memory, in order, as far as the log lets it now (waiting at most the store wait
// limit), then has the records written since the last call put on the disk by a thread of the
// log's own, without waiting for the disk. True when no record is left in memory. A program that
// reports calls it regularly (the monitor once a poll), so kept records do not wait for the next
// report.
bool FlushEventLog();

// The records the calling thread reports while this lives are written when it ends, all in one
// transaction, instead of one transaction each: a first failing poll of the monitor reports 69.
// What the log cannot take then is kept in memory, as every record it cannot take (above). Meant
// for a short stretch of work on one thread (the monitor holds one for a poll, and lets it go
// for a modal box); a batch inside the thread's own is part of it, and one opened while another
// thread's is open does nothing (its records are written at once, after the other batch's, in
// their order).
class EventLogBatch {
public:
    EventLogBatch();
    ~EventLogBatch();
    EventLogBatch(const EventLogBatch&) = delete;
    EventLogBatch& operator=(const EventLogBatch&) = delete;

private:
    bool m_open;
};

// Waits until what FlushEventLog asked for is on the disk (for tests, which must not race the log's
// own thread).
void WaitForEventLogDisk();

// What the records reported and flushed since the last call came to: Failing when the log could
// not take one because it is damaged or cannot be written (also a log found damaged in place by
// FlushEventLog), Full when the disk had no space for one, Good when all went, Unknown when none
// was tried. The records of Failing and Full are kept in memory (above). A program that reports
// looks once in a while (the monitor once a poll) and tells the operator.
enum class EventLogHealth { Unknown, Good, Full, Failing };
EventLogHealth TakeEventLogHealth();

// The system journal's fields of a record that only the reporting program can name (its channel,
// its action), beside those every record has (MESSAGE_ID from the identifier, PRIORITY from the
// type, QV_EVENT_ID, QV_SOURCE). Called for every record, on the reporting thread.
using EventJournalFields = std::vector<LogField> (*)(const EventRecord& record);
void SetEventJournalFields(EventJournalFields fields);

} // namespace qv
