#include "platform/eventlog/EventLogWriter.h"

#include "platform/Registry.h"
#include "platform/eventlog/EventLogSchema.h"
#include "platform/eventlog/LogShape.h"
#include "platform/sqlite/Query.h"

#include <syslog.h>

namespace qv::eventlog {
namespace {

// Records held back behind a locked log are a few hundred bytes each; past this many the oldest
// go (each is in syslog already), so a log locked for days cannot exhaust the memory.
constexpr std::size_t kMaxHeld = 10000;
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

EventLogWriter::~EventLogWriter() {
    Flush();
    m_syncer.Drain();
    const std::lock_guard lock(m_mutex);
    if (!m_held.empty())
        ::syslog(LOG_ERR, "%zu event-log records could not be written to %s (they are in syslog)",
                 m_held.size(), m_held.front().path.c_str());
}

EventLogWriter::Result EventLogWriter::Append(const std::string& path, EventRecord& record) {
    const std::lock_guard lock(m_mutex);
    if (AppendHeldLocked() == Result::Held) {
        Hold(path, record);
        return Result::Held;
    }
    const Result result = Insert(path, record);
    if (result == Result::Held)
        Hold(path, record);
    return result;
}

bool EventLogWriter::Flush() {
    const std::lock_guard lock(m_mutex);
    AppendHeldLocked();
    SyncToDisk();
    return m_held.empty();
}

// Held records go in the order they came; the first that cannot go stops the rest. Stored when
// none is left, else the first one's result.
EventLogWriter::Result EventLogWriter::AppendHeldLocked() {
    const std::size_t before = m_held.size();
    Result result = Result::Stored;
    while (!m_held.empty()) {
        result = Insert(m_held.front().path, m_held.front().record);
        if (result != Result::Stored)
            break;
        m_held.pop_front();
    }
    if (m_held.size() < before)
        ::syslog(LOG_NOTICE, "%zu event-log records held back by a locked log are now written",
                 before - m_held.size());
    return result;
}

void EventLogWriter::Hold(const std::string& path, const EventRecord& record) {
    if (m_held.size() >= kMaxHeld) {
        m_held.pop_front();
        if (m_dropped++ == 0)
            ::syslog(LOG_ERR,
                     "%s stays locked: the oldest held event-log records are dropped (they are in syslog)",
                     path.c_str());
    }
    m_held.push_back({path, record});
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
    return sqlite::Db::IsBusy(rc) ? Result::Held : Result::Failed;
}

EventLogWriter::Result EventLogWriter::Insert(const std::string& path, EventRecord& record) {
    if (const Result ready = Prepare(path); ready != Result::Stored)
        return ready;
    const std::string strings = PackStrings(record.strings);
    sqlite::Query insert(m_db, 0);
    insert.Bind(1, record.timeMs).Bind(2, record.source).Bind(3, record.type).Bind(4, record.category);
    insert.Bind(5, static_cast<std::int64_t>(record.eventId));
    insert.BindBlob(6, strings.data(), strings.size());
    insert.BindBlob(7, record.data.data(), record.data.size());
    // One statement in autocommit: its own transaction, committed when the step returns.
    const int rc = insert.Step();
    if (rc == SQLITE_DONE) {
        record.sequence = m_db.LastInsertId();
        m_unsynced = true;
        // The log is full: the oldest record goes. A failure here only leaves it one longer.
        if (record.sequence > m_maxRecords) {
            sqlite::Query trim(m_db, 1);
            trim.Bind(1, record.sequence - m_maxRecords);
            trim.Step();
        }
    }
    return ResultOf(rc);
}

// Makes the connection ready to insert into the log at path (Stored), opening it when this
// connection has no usable one, and checks the file before anything is written: a file that is
// not a database, or holds another "events" table, is left exactly as it was. A log found busy
// stays open, so its next try does not pay for the open again.
EventLogWriter::Result EventLogWriter::Prepare(const std::string& path) {
    if (m_db.IsOpen() && (m_db.Path() != path || m_db.Inherited() || !m_db.StillAtPath())) {
        SyncToDisk();
        m_db.Close();
    }
    if (m_db.IsPrepared())
        return Result::Stored;
    m_maxRecords = MaxRecords();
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
        m_db.Close();
    m_db.ClearFailure();
    return result;
}

} // namespace qv::eventlog
