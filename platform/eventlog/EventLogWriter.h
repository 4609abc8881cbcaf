#pragma once
// The process's one writer of event-log files. It keeps its connection open, so a record costs one
// insert, not an open, a configuration and a close; the connection follows the file when the state
// folder changes or the file is deleted or replaced.
//
// A record is durable once Append returns Stored: it is committed in its own transaction, so a
// killed process cannot take it back. The log runs synchronous=NORMAL in WAL mode: a commit reaches
// the operating system but waits for no disk, so the 69 records of a first failing poll cost a few
// milliseconds, not one disk flush each, and the reporting thread never waits for the disk. The
// disk work is LogSyncer's, on a thread of its own: Flush, which the monitor calls once a poll,
// asks it to put the poll's records on the disk (so a power loss or a hardware reset soon after
// loses nothing either), and a WAL grown past 1000 pages is checkpointed there, not by the writer.
//
// A log that another connection keeps locked past the store wait limit (platform/StoreWait.h)
// holds the record back in memory instead of holding up the caller: it is appended, in order with
// the others, by the next Append or Flush that finds the log free.
#include "platform/EventLogReader.h"
#include "platform/eventlog/LogSyncer.h"
#include "platform/sqlite/Db.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace qv::eventlog {

// The most records a log keeps, as the platform's event log has a maximum size: past it the
// oldest records are dropped, and the others keep their numbers. The setting "MaxRecords"
// (REG_DWORD) of HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\EventLog\Application in the
// settings store, where the original platform keeps its event log's settings; kDefaultMaxRecords
// when it is missing or 0. Read when the log is opened.
inline constexpr std::int64_t kDefaultMaxRecords = 100000;
inline constexpr const char* kMaxRecordsKey = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application";
inline constexpr const char* kMaxRecordsValue = "MaxRecords";
std::int64_t MaxRecords();

class EventLogWriter {
public:
    enum class Result {
        Stored, // in the file; record.sequence is set
        Held,   // the log is locked by another connection: kept in memory, appended later
        Failed, // the file cannot take records (not an event log, unwritable, damaged)
    };

    // The process's writer.
    static EventLogWriter& Instance();

    EventLogWriter() = default;
    // Flushes once more and waits for the disk; what is still held back is told to syslog.
    ~EventLogWriter();
    EventLogWriter(const EventLogWriter&) = delete;
    EventLogWriter& operator=(const EventLogWriter&) = delete;

    // Appends record to the log at path, after any records held back before it.
    Result Append(const std::string& path, EventRecord& record);
    // Appends the records held back, in order, then has what was written since the last Flush put
    // on the disk (without waiting for it). True when no record is left held back.
    bool Flush();
    // Waits until what Flush asked for is on the disk.
    void WaitForDisk() { m_syncer.Drain(); }

private:
    struct HeldRecord {
        std::string path;
        EventRecord record;
    };

    Result AppendHeldLocked();
    Result Insert(const std::string& path, EventRecord& record);
    Result Prepare(const std::string& path);
    Result ResultOf(int rc) const;
    void Hold(const std::string& path, const EventRecord& record);
    void SyncToDisk();
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

    std::mutex m_mutex;
    sqlite::Db m_db;
    std::deque<HeldRecord> m_held;
    std::size_t m_dropped = 0;
    bool m_unsynced = false; // records committed since the last request to the syncer
    std::int64_t m_maxRecords = kDefaultMaxRecords;
    LogSyncer m_syncer; // after m_db: stopped, its last syncs done, before m_db closes
};

} // namespace qv::eventlog
