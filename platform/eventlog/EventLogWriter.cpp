#include "platform/eventlog/EventLogWriter.h"

#include "platform/eventlog/EventLogSchema.h"

#include <sqlite3.h>

#include <string>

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
    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// True for a database without an events table, or with one that takes our records.
bool IsEventLogOrEmpty(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='events'", -1,
                           &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        ok = true;
        if (sqlite3_column_int(stmt, 0) > 0) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
            ok = sqlite3_prepare_v2(db, (std::string("SELECT ") + kColumns + " FROM events LIMIT 0").c_str(),
                                    -1, &stmt, nullptr) == SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

bool AppendRecord(const std::string& path, EventRecord& record) {
    Connection c;
    if (sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    // Check that this is an event log (or a new, empty database) before changing anything: a file
    // that is not a database, or holds another "events" table, is left exactly as it was.
    if (!IsEventLogOrEmpty(c.db))
        return false;
    // WAL lets qvevents read while the monitor writes.
    if (!c.Exec("PRAGMA journal_mode=WAL"))
        return false;
    if (!c.Exec("BEGIN IMMEDIATE"))
        return false;
    c.inTransaction = true;
    if (!c.Exec(kCreateTable))
        return false;
    if (sqlite3_prepare_v2(c.db, kInsert, -1, &c.insert, nullptr) != SQLITE_OK)
        return false;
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
    if (sqlite3_step(c.insert) != SQLITE_DONE)
        return false;
    const sqlite3_int64 sequence = sqlite3_last_insert_rowid(c.db);
    if (!c.Exec("COMMIT"))
        return false;
    c.inTransaction = false;
    record.sequence = sequence;
    return true;
}

} // namespace qv::eventlog
