#include "platform/eventlog/EventLogWriter.h"

#include "platform/eventlog/EventLogSchema.h"

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>

namespace qv::eventlog {
namespace {

struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    bool inTransaction = false;
    ~Connection() {
        sqlite3_finalize(insert);
        if (inTransaction)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
    // The last SQLite result, so a busy database can be told from a damaged one.
    int rc = SQLITE_OK;
    bool Check(int result) {
        rc = result;
        return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE;
    }
    bool Exec(const char* sql) { return Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr)); }
};

// A failed step's result; never SQLITE_OK, so a failure is not taken for success.
int FailureOf(const Connection& c) {
    return c.rc == SQLITE_OK || c.rc == SQLITE_DONE ? SQLITE_ERROR : c.rc;
}

bool IsBusy(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// True for a database without an events table, or with one that takes our records.
bool IsEventLogOrEmpty(Connection& c) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
    if (c.Check(sqlite3_prepare_v2(c.db,
                                   "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='events'",
                                   -1, &stmt, nullptr)) &&
        c.Check(sqlite3_step(stmt)) && c.rc == SQLITE_ROW) {
        ok = true;
        if (sqlite3_column_int(stmt, 0) > 0) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
            ok = c.Check(
                sqlite3_prepare_v2(c.db, (std::string("SELECT ") + kColumns + " FROM events LIMIT 0").c_str(),
                                   -1, &stmt, nullptr));
        }
    }
    sqlite3_finalize(stmt);
    return ok;
}

// One attempt; the SQLite result of the step that ended it (SQLITE_OK when stored).
int AppendOnce(const std::string& path, EventRecord& record);

} // namespace

// A record is never dropped because another writer holds the log: the busy handler covers most
// waits, but SQLite reports some races (a connection opening while the last one closes, a
// journal-mode switch) as busy at once, so the whole append is tried again for a while.
bool AppendRecord(const std::string& path, EventRecord& record) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kBusyTimeoutMs * 5);
    for (int attempt = 0;; ++attempt) {
        const int rc = AppendOnce(path, record);
        if (rc == SQLITE_OK)
            return true;
        if (!IsBusy(rc) || Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt % 20));
    }
}

namespace {

int AppendOnce(const std::string& path, EventRecord& record) {
    Connection c;
    if (!c.Check(sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)))
        return c.rc;
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    // Check that this is an event log (or a new, empty database) before changing anything: a file
    // that is not a database, or holds another "events" table, is left exactly as it was.
    if (!IsEventLogOrEmpty(c))
        return c.rc == SQLITE_OK || c.rc == SQLITE_ROW ? SQLITE_ERROR : c.rc;
    // WAL lets qvevents read while the monitor writes.
    if (!c.Exec("PRAGMA journal_mode=WAL"))
        return FailureOf(c);
    if (!c.Exec("BEGIN IMMEDIATE"))
        return FailureOf(c);
    c.inTransaction = true;
    if (!c.Exec(kCreateTable))
        return FailureOf(c);
    if (!c.Check(sqlite3_prepare_v2(c.db, kInsert, -1, &c.insert, nullptr)))
        return FailureOf(c);
    const std::string strings = PackStrings(record.strings);
    sqlite3_bind_int64(c.insert, 1, record.timeMs);
    sqlite3_bind_text(c.insert, 2, record.source.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(c.insert, 3, record.type);
    sqlite3_bind_int64(c.insert, 4, record.category);
    sqlite3_bind_int64(c.insert, 5, record.eventId);
    sqlite3_bind_blob(c.insert, 6, strings.data(), static_cast<int>(strings.size()), SQLITE_TRANSIENT);
    // No data is an empty blob, not NULL (the column is NOT NULL).
    if (record.data.empty())
        sqlite3_bind_zeroblob(c.insert, 7, 0);
    else
        sqlite3_bind_blob(c.insert, 7, record.data.data(), static_cast<int>(record.data.size()),
                          SQLITE_TRANSIENT);
    if (!c.Check(sqlite3_step(c.insert)) || c.rc != SQLITE_DONE)
        return FailureOf(c);
    const sqlite3_int64 sequence = sqlite3_last_insert_rowid(c.db);
    if (!c.Exec("COMMIT"))
        return FailureOf(c);
    c.inTransaction = false;
    record.sequence = sequence;
    return SQLITE_OK;
}

} // namespace
} // namespace qv::eventlog
