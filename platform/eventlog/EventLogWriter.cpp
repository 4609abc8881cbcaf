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

EventLogWriter::Result EventLogWriter::Append(const std::string& path, EventRecord& record) {
    const std::lock_guard lock(m_mutex);
    // A log that was full or failing is tried again by Flush, once a poll, not by every record:
    // an open that fails costs a millisecond, and a first failing poll reports dozens.
    if (m_waitForFlush) {
        Hold(path, record);
        return m_waitResult;
    }
    Result result = AppendHeldLocked();
    if (result == Result::Stored)
        result = Insert(path, record);
    if (result != Result::Stored)
        Hold(path, record);
    Note(result);
    return result;
}

bool EventLogWriter::Flush() {
    const std::lock_guard lock(m_mutex);
    m_waitForFlush = false;
    CheckInPlace();
    if (!m_held.empty() || m_lost > 0)
        Note(AppendHeldLocked());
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

// Held records go in the order they came, after the record that says how many were lost before
// them; the first that cannot go stops the rest. Stored when none is left, else the first one's
// result.
EventLogWriter::Result EventLogWriter::AppendHeldLocked() {
    const std::size_t before = m_held.size();
    Result result = AppendLostLocked();
    while (result == Result::Stored && !m_held.empty()) {
        result = Insert(m_held.front().path, m_held.front().record);
        if (result != Result::Stored)
            break;
        m_held.pop_front();
    }
    if (m_held.size() < before)
        SystemLog(kLogNotice, ProgramName(),
                  std::to_string(before - m_held.size()) +
                      " event-log records held back while the log could not take them are now written");
    return result;
}

EventLogWriter::Result EventLogWriter::AppendLostLocked() {
    if (m_lost == 0)
        return Result::Stored;
    EventRecord lost;
    lost.timeMs = m_lostTimeMs;
    lost.source = kLostSource;
    lost.type = 0x0002; // warning
    lost.eventId = kLostRecordsId;
    lost.strings = {std::to_string(m_lost) +
                    " event-log records were lost while the log could not be written (they are in syslog)"};
    const Result result = Insert(m_lostPath, lost);
    if (result == Result::Stored)
        m_lost = 0;
    return result;
}

void EventLogWriter::Hold(const std::string& path, const EventRecord& record) {
    if (m_held.size() >= kMaxHeld) {
        if (m_lost++ == 0)
            SystemLog(kLogError, ProgramName(),
                      path + " cannot take records for long: the oldest held event-log records are dropped "
                             "(they are in syslog)");
        m_lostTimeMs = m_held.front().record.timeMs;
        m_lostPath = m_held.front().path;
        m_held.pop_front();
    }
    m_held.push_back({path, record});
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
int EventLogWriter::OnWalCommit(void* self, sqlite3* /*db*/, const char* /*name*/, int pages) {
    auto& writer = *static_cast<EventLogWriter*>(self);
    if (pages >= kCheckpointPages)
        writer.m_syncer.Request(writer.m_db.Path());
    return SQLITE_OK;
}

EventLogWriter::Result EventLogWriter::ResultOf(int rc) const {
    if (rc == SQLITE_DONE || rc == SQLITE_OK)
        return Result::Stored;
    if ((rc & 0xFF) == SQLITE_FULL)
        return Result::Full;
    return sqlite::Db::IsBusy(rc) ? Result::Held : Result::Failed;
}

// The record in a transaction of its own, committed when this returns. Below the bound that is
// the insert alone, in autocommit; at the bound the insert and the drop of the oldest record
// share one transaction, so a record costs one commit there too.
int EventLogWriter::InsertRow(EventRecord& record) {
    const bool atBound = m_lastSequence >= m_maxRecords;
    std::optional<sqlite::Transaction> transaction;
    if (atBound) {
        transaction.emplace(m_db, sqlite::Transaction::Kind::Write);
        if (!transaction->Began())
            return transaction->BeginResult();
    }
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
    const std::int64_t sequence = m_db.LastInsertId();
    // The log is full: the oldest record goes. A failure here only leaves it one longer.
    if (sequence > m_maxRecords) {
        sqlite::Query trim(m_db, 1);
        trim.Bind(1, sequence - m_maxRecords);
        trim.Step();
    }
    if (transaction && (rc = transaction->Commit()) != SQLITE_DONE)
        return rc;
    record.sequence = sequence;
    m_lastSequence = sequence;
    m_unsynced = true;
    return SQLITE_DONE;
}

EventLogWriter::Result EventLogWriter::Insert(const std::string& path, EventRecord& record) {
    if (const Result ready = Prepare(path); ready != Result::Stored)
        return ready;
    if (!CheckInPlace())
        return Result::Failed;
    const int rc = InsertRow(record);
    const Result result = ResultOf(rc);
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
