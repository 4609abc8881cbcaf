#include "platform/eventlog/EventLogWriter.h"

#include "platform/Registry.h"
#include "platform/SystemLog.h"
#include "platform/eventlog/EventLogSchema.h"
#include "platform/eventlog/LogShape.h"
#include "platform/sqlite/Query.h"
#include "platform/sqlite/Transaction.h"

#include <optional>

namespace qv::eventlog {
namespace {

// SQLite's own point for a checkpoint.
constexpr int kCheckpointPages = 1000;

} // namespace

std::int64_t MaxRecords() {
    HKEY key = 0;
    DWORD value = 0, type = 0, size = sizeof value;
    LONG status = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kMaxRecordsKey, 0, KEY_READ, &key);
    if (status == ERROR_SUCCESS) {
        status =
            RegQueryValueEx(key, kMaxRecordsValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value || value == 0)
        return kDefaultMaxRecords;
    return value;
}

EventLogWriter& EventLogWriter::Instance() {
    static EventLogWriter writer;
    return writer;
}

// At exit only a log still open is written to: opening one would read the settings store, which
// may be gone by now.
EventLogWriter::~EventLogWriter() {
    if (m_db.IsPrepared())
        Flush();
    m_syncer.Drain();
    const std::lock_guard lock(m_mutex);
    if (!m_held.empty() || m_lost > 0)
        SystemLog(kLogError, ProgramName(),
                  std::to_string(m_held.size() + m_lost) + " event-log records could not be written to " +
                      (m_held.empty() ? m_lostPath : m_held.front().path) + " (they are in syslog)");
}

EventLogWriter::Result EventLogWriter::Append(const std::string& path, const EventRecord& record) {
    const std::lock_guard lock(m_mutex);
    // A log that was full or failing is tried again by Flush, once a poll, not by every record:
    // an open that fails costs a millisecond, and a first failing poll reports dozens.
    if (m_waitForFlush) {
        Hold(path, record, false);
        return m_waitResult;
    }
    if (InBatchLocked()) {
        Hold(path, record, true);
        return Result::Batched;
    }
    Result result = AppendKeptLocked();
    if (result == Result::Stored)
        result = Insert(path, {&record});
    if (result != Result::Stored)
        Hold(path, record, false);
    Note(result);
    return result;
}

bool EventLogWriter::BeginBatch() {
    const std::lock_guard lock(m_mutex);
    if (m_batchDepth > 0 && m_batchThread != std::this_thread::get_id())
        return false;
    m_batchThread = std::this_thread::get_id();
    ++m_batchDepth;
    return true;
}

// Only a batch that kept records writes: the records held back before it alone wait for Flush,
// as they would without a batch.
void EventLogWriter::EndBatch() {
    const std::lock_guard lock(m_mutex);
    if (!InBatchLocked() || --m_batchDepth > 0)
        return;
    m_batchThread = {};
    if (m_held.empty() || !m_held.back().batched)
        return;
    if (m_waitForFlush)
        StopWaitingForBatch();
    else
        Note(AppendKeptLocked());
}

bool EventLogWriter::InBatchLocked() const {
    return m_batchDepth > 0 && m_batchThread == std::this_thread::get_id();
}

bool EventLogWriter::Flush() {
    const std::lock_guard lock(m_mutex);
    m_waitForFlush = false;
    CheckInPlace();
    if (!m_held.empty() || m_lost > 0)
        Note(AppendKeptLocked());
    SyncToDisk();
    return m_held.empty() && m_lost == 0;
}

EventLogWriter::Health EventLogWriter::TakeHealth() {
    const std::lock_guard lock(m_mutex);
    const Health health = m_health;
    m_health = Health::None;
    return health;
}

std::size_t EventLogWriter::HeldCount() {
    const std::lock_guard lock(m_mutex);
    return m_held.size();
}

// The worst since the last look; a locked log passes and says nothing of the file's health.
void EventLogWriter::Note(Result result) {
    const Health health = result == Result::Full     ? Health::Full
                          : result == Result::Failed ? Health::Failed
                          : result == Result::Stored ? Health::Stored
                                                     : Health::None;
    if (health > m_health)
        m_health = health;
    if (result == Result::Full || result == Result::Failed) {
        m_waitForFlush = true;
        m_waitResult = result;
    }
}

// Kept records go in the order they came, after the record that says how many were lost before
// them, each run of them for one file in one transaction; the first run that cannot go stops the
// rest, and from then on a batch's records still kept wait for the log too. Stored when none is
// left, else the failed run's result.
EventLogWriter::Result EventLogWriter::AppendKeptLocked() {
    std::size_t heldBackWritten = 0;
    Result result = Result::Stored;
    while (result == Result::Stored && (m_lost > 0 || !m_held.empty()))
        result = AppendRunLocked(heldBackWritten);
    if (result != Result::Stored)
        StopWaitingForBatch();
    if (heldBackWritten > 0)
        SystemLog(kLogNotice, ProgramName(),
                  std::to_string(heldBackWritten) +
                      " event-log records held back while the log could not take them are now written");
    return result;
}

// The first kept records that go to one file, in one transaction: taken from the queue once
// committed, all left in it otherwise.
EventLogWriter::Result EventLogWriter::AppendRunLocked(std::size_t& heldBackWritten) {
    const std::string path = m_lost > 0 ? m_lostPath : m_held.front().path;
    std::optional<EventRecord> lost;
    std::vector<const EventRecord*> run;
    if (m_lost > 0) {
        lost = LostRecord();
        run.push_back(&*lost);
    }
    std::size_t taken = 0;
    while (taken < m_held.size() && m_held[taken].path == path)
        run.push_back(&m_held[taken++].record);
    const Result result = Insert(path, run);
    if (result != Result::Stored)
        return result;
    if (lost)
        m_lost = 0;
    for (; taken > 0; --taken) {
        heldBackWritten += m_held.front().batched ? 0 : 1;
        m_held.pop_front();
    }
    return result;
}

EventRecord EventLogWriter::LostRecord() const {
    EventRecord lost;
    lost.timeMs = m_lostTimeMs;
    lost.source = kLostSource;
    lost.type = 0x0002; // warning
    lost.eventId = kLostRecordsId;
    lost.strings = {std::to_string(m_lost) +
                    " event-log records were lost while the log could not be written (they are in syslog)"};
    return lost;
}

void EventLogWriter::Hold(const std::string& path, const EventRecord& record, bool batched) {
    if (m_held.size() >= kMaxHeld) {
        if (m_lost++ == 0)
            SystemLog(kLogError, ProgramName(),
                      path + " cannot take records for long: the oldest held event-log records are dropped "
                             "(they are in syslog)");
        m_lostTimeMs = m_held.front().record.timeMs;
        m_lostPath = m_held.front().path;
        m_held.pop_front();
    }
    m_held.push_back({path, record, batched});
}

// A batch's records that the log could not take wait for it like any held back (they are at the
// queue's end).
void EventLogWriter::StopWaitingForBatch() {
    for (auto it = m_held.rbegin(); it != m_held.rend() && it->batched; ++it)
        it->batched = false;
}

// A log damaged in place (noise written over its pages by something else) is not seen by this
// connection, which reads its own cache and appends to the WAL: the file's header is read instead,
// before every insert and at every flush (well under a microsecond). A damaged file is let go
// without a checkpoint into it, so it stays as it was found. False when it was damaged.
bool EventLogWriter::CheckInPlace() {
    if (!m_db.IsOpen() || m_db.Inherited() || HeaderIntact(m_db))
        return true;
    CloseLeavingFile();
    Note(Result::Failed);
    return false;
}

void EventLogWriter::CloseLeavingFile() {
    if (m_db.IsOpen() && !m_db.Inherited())
        sqlite3_db_config(m_db.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    m_unsynced = false;
    m_db.Close();
}

void EventLogWriter::SyncToDisk() {
    if (!m_unsynced || !m_db.IsOpen())
        return;
    m_syncer.Request(m_db.Path());
    m_unsynced = false;
}

// In place of SQLite's checkpoint after a commit, which would sync files on the writer's thread.
// Asked once per kCheckpointPages the WAL grew, not at every commit past them: the WAL only
// starts again at a write after the checkpoint, so commits meanwhile would keep the syncer busy
// with one checkpoint after another, each slowing the writer down.
int EventLogWriter::OnWalCommit(void* self, sqlite3* /*db*/, const char* /*name*/, int pages) {
    auto& writer = *static_cast<EventLogWriter*>(self);
    if (pages < writer.m_walPagesAsked)
        writer.m_walPagesAsked = 0; // the WAL started again
    if (pages >= writer.m_walPagesAsked + kCheckpointPages) {
        writer.m_syncer.Request(writer.m_db.Path());
        writer.m_walPagesAsked = pages;
    }
    return SQLITE_OK;
}

EventLogWriter::Result EventLogWriter::ResultOf(int rc) const {
    if (rc == SQLITE_DONE || rc == SQLITE_OK)
        return Result::Stored;
    if ((rc & 0xFF) == SQLITE_FULL)
        return Result::Full;
    return sqlite::Db::IsBusy(rc) ? Result::Held : Result::Failed;
}

// The records in one transaction, all committed when this returns SQLITE_DONE, or none. One
// record below the bound is the insert alone, in autocommit, which is the same; at the bound each
// insert and the drop of the oldest record share the transaction, so a record costs no commit of
// its own there either.
int EventLogWriter::InsertRows(const std::vector<const EventRecord*>& records) {
    std::optional<sqlite::Transaction> transaction;
    if (records.size() > 1 || m_lastSequence >= m_maxRecords) {
        transaction.emplace(m_db, sqlite::Transaction::Kind::Write);
        if (!transaction->Began())
            return transaction->BeginResult();
    }
    std::int64_t sequence = m_lastSequence;
    for (const EventRecord* record : records) {
        if (const int rc = InsertRow(*record, sequence); rc != SQLITE_DONE)
            return rc; // the transaction rolls back
    }
    if (transaction) {
        if (const int rc = transaction->Commit(); rc != SQLITE_DONE)
            return rc;
    }
    m_lastSequence = sequence;
    m_unsynced = true;
    return SQLITE_DONE;
}

// One insert; sequence is the record's number.
int EventLogWriter::InsertRow(const EventRecord& record, std::int64_t& sequence) {
    const std::string strings = PackStrings(record.strings);
    int rc = SQLITE_OK;
    {
        sqlite::Query insert(m_db, 0);
        insert.Bind(1, record.timeMs).Bind(2, record.source).Bind(3, record.type).Bind(4, record.category);
        insert.Bind(5, static_cast<std::int64_t>(record.eventId));
        insert.BindBlob(6, strings.data(), strings.size());
        insert.BindBlob(7, record.data.data(), record.data.size());
        rc = insert.Step();
    }
    if (rc != SQLITE_DONE)
        return rc;
    sequence = m_db.LastInsertId();
    // The log is full: the oldest record goes. A failure here only leaves it one longer.
    if (sequence > m_maxRecords) {
        sqlite::Query trim(m_db, 1);
        trim.Bind(1, sequence - m_maxRecords);
        trim.Step();
    }
    return SQLITE_DONE;
}

EventLogWriter::Result EventLogWriter::Insert(const std::string& path,
                                              const std::vector<const EventRecord*>& records) {
    if (const Result ready = Prepare(path); ready != Result::Stored)
        return ready;
    if (!CheckInPlace())
        return Result::Failed;
    const Result result = ResultOf(InsertRows(records));
    // A connection that met a full disk keeps failing after space came back (its pager stays in
    // its error state): the next try opens the log anew.
    if (result == Result::Full)
        m_db.Close();
    return result;
}

// Makes the connection ready to insert into the log at path (Stored), opening it when this
// connection has no usable one, and checks the file before anything is written: a file that is
// not a database, or holds another "events" table, is left exactly as it was. A log found busy
// stays open, so its next try does not pay for the open again.
EventLogWriter::Result EventLogWriter::Prepare(const std::string& path) {
    if (m_db.IsOpen() && (m_db.Path() != path || m_db.Inherited() || !m_db.StillAtPath())) {
        SyncToDisk();
        // A file deleted or replaced: closing it must not remove the WAL of what is at path now.
        if (m_db.Path() == path)
            CloseLeavingFile();
        else
            m_db.Close();
    }
    if (m_db.IsPrepared())
        return Result::Stored;
    m_maxRecords = MaxRecords();
    m_lastSequence = 0; // not known until the first insert
    if (!m_db.IsOpen()) {
        if (!m_db.Open(path)) {
            m_db.ClearFailure();
            return Result::Failed;
        }
        sqlite3_wal_hook(m_db.Handle(), OnWalCommit, this);
    }
    LogShape shape = LogShape::Empty;
    int rc = InspectLog(m_db, &shape);
    if (rc == SQLITE_OK && shape == LogShape::Foreign)
        rc = SQLITE_ERROR;
    // WAL lets qvevents read while the monitor writes; NORMAL: see EventLogWriter.h.
    if (rc == SQLITE_OK && (rc = m_db.Exec("PRAGMA journal_mode=WAL")) == SQLITE_DONE)
        rc = m_db.Exec("PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_DONE && shape == LogShape::Empty)
        rc = m_db.Exec(kCreateTable);
    if (rc == SQLITE_DONE && !m_db.Prepare({kInsert, kTrim}))
        rc = m_db.FailedBusy() ? SQLITE_BUSY : SQLITE_ERROR;
    const Result result = rc == SQLITE_DONE ? Result::Stored : ResultOf(rc);
    if (result == Result::Failed)
        CloseLeavingFile();
    else if (result == Result::Full)
        m_db.Close();
    m_db.ClearFailure();
    return result;
}

} // namespace qv::eventlog
