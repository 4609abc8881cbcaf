#pragma once
// The process's one writer of event-log files. It keeps its connection open, so a record costs one
// insert, not an open, a configuration and a close; the connection follows the file when the state
// folder changes or the file is deleted or replaced.
//
// A record is durable once Append returns Stored: it is committed, so a killed process cannot take
// it back. A thread may open a batch (BeginBatch, EndBatch: the monitor's poll does): the records
// it appends meanwhile are kept in memory and committed together when it ends, one transaction
// for all (a first failing poll reports 69), so each is durable once EndBatch returns. The log runs
// synchronous=NORMAL in WAL mode: a commit reaches the operating system but waits for no disk, and
// the reporting thread never waits for the disk. The disk work is LogSyncer's, on a thread of its
// own: Flush, which the monitor calls once a poll, asks it to put the poll's records on the disk
// (so a power loss or a hardware reset soon after loses nothing either), and a WAL grown past 1000
// pages is checkpointed there, not by the writer.
//
// A record the log cannot take now is kept in memory, in order with the others, and appended by
// a later Append, EndBatch or Flush that finds the log usable: a log another connection keeps
// locked past the store wait limit (platform/StoreWait.h), a disk that is full, a log damaged or
// unwritable (appended once the file is mended, or deleted and so made anew). Records kept for any
// reason are written in the order they came, each run of them for one file in one transaction, so
// a failed commit leaves them all kept. A damaged log is found before anything is written to it,
// also one damaged in place while the connection is open (its header is read before every write
// and by Flush); such a file is left as it is. At most kMaxHeld records are kept; past that the
// oldest go, and the first record appended afterwards says how many were lost (source
// kLostSource, identifier kLostRecordsId).
#include "platform/EventLogReader.h"
#include "platform/eventlog/LogSyncer.h"
#include "platform/sqlite/Db.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
        Stored,  // in the file
        Batched, // kept in memory for the end of the calling thread's batch
        Held,    // the log is locked by another connection: kept in memory, appended later
        Full,    // the disk is full: kept in memory, appended when there is space
        Failed,  // the file cannot take records (not an event log, unwritable, damaged): kept too
    };
    // What the log came to since the last TakeHealth: the worst result of an Append or of the
    // check of Flush (a lock does not count: it passes), Stored when all went, and None when
    // nothing was tried.
    enum class Health { None, Stored, Full, Failed };

    // Records kept in memory at most.
    static constexpr std::size_t kMaxHeld = 10000;

    // The process's writer.
    static EventLogWriter& Instance();

    EventLogWriter() = default;
    // Flushes once more (to a log still open) and waits for the disk; what is still held back is
    // told to syslog.
    ~EventLogWriter();
    EventLogWriter(const EventLogWriter&) = delete;
    EventLogWriter& operator=(const EventLogWriter&) = delete;

    // Appends record to the log at path, after any records kept before it; inside the calling
    // thread's batch only keeps it (Batched), unless the log is known to be full or failing.
    Result Append(const std::string& path, const EventRecord& record);
    // Opens a batch for the calling thread; a batch already open on this thread is nested (the
    // outermost EndBatch commits), one of another thread makes this a no-op: false, and the
    // records of this thread are appended at once (after the batch's, to keep their order).
    bool BeginBatch();
    // Ends the calling thread's batch: the records kept since it began (and any kept before them)
    // are appended in one transaction, or stay kept when the log cannot take them now.
    void EndBatch();
    // Appends the records held back, in order, then has what was written since the last Flush put
    // on the disk (without waiting for it). True when no record is left held back.
    bool Flush();
    // Waits until what Flush asked for is on the disk.
    void WaitForDisk() { m_syncer.Drain(); }
    Health TakeHealth();
    // The records kept in memory now.
    std::size_t HeldCount();

private:
    struct HeldRecord {
        std::string path;
        EventRecord record;
        bool batched; // waits for its batch's end, not for the log
    };

    bool InBatchLocked() const;
    Result AppendKeptLocked();
    Result AppendRunLocked(std::size_t& heldBackWritten);
    Result Insert(const std::string& path, const std::vector<const EventRecord*>& records);
    int InsertRows(const std::vector<const EventRecord*>& records);
    int InsertRow(const EventRecord& record, std::int64_t& sequence);
    EventRecord LostRecord() const;
    Result Prepare(const std::string& path);
    Result ResultOf(int rc) const;
    void Hold(const std::string& path, const EventRecord& record, bool batched);
    void StopWaitingForBatch();
    void Note(Result result);
    bool CheckInPlace();
    void CloseLeavingFile();
    void SyncToDisk();
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

    std::mutex m_mutex;
    sqlite::Db m_db;
    std::deque<HeldRecord> m_held; // in the order they came; a batch's records at the end
    std::thread::id m_batchThread; // the thread whose batch is open; none when no batch is
    int m_batchDepth = 0;
    std::size_t m_lost = 0;        // dropped since the last record that said so
    std::int64_t m_lostTimeMs = 0; // when the last of them was reported
    std::string m_lostPath;
    bool m_waitForFlush = false; // the log was full or failing: only Flush tries it again
    Result m_waitResult = Result::Failed;
    Health m_health = Health::None;
    int m_header = -1;       // the log file, open for the check of its header
    bool m_unsynced = false; // records committed since the last request to the syncer
    int m_walPagesAsked = 0; // the WAL's pages when its checkpoint was last asked for
    std::int64_t m_maxRecords = kDefaultMaxRecords;
    std::int64_t m_lastSequence = 0; // of the last insert on this connection; 0 when none yet
    LogSyncer m_syncer;              // after m_db: stopped, its last syncs done, before m_db closes
};

} // namespace qv::eventlog
