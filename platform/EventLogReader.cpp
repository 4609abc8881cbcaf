#include "platform/EventLogReader.h"

#include "platform/StateDir.h"
#include "platform/eventlog/EventLogSchema.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <utility>

namespace qv {
namespace {

// Closes the connection and finalises the statement on every path out of Query.
struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    ~Connection() {
        sqlite3_finalize(stmt);
        sqlite3_close_v2(db);
    }
};

std::string Blob(sqlite3_stmt* stmt, int column) {
    const void* bytes = sqlite3_column_blob(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

EventRecord Unpack(sqlite3_stmt* stmt) {
    EventRecord r;
    r.sequence = sqlite3_column_int64(stmt, 0);
    r.timeMs = sqlite3_column_int64(stmt, 1);
    if (const unsigned char* text = sqlite3_column_text(stmt, 2))
        r.source = reinterpret_cast<const char*>(text);
    r.type = static_cast<WORD>(sqlite3_column_int64(stmt, 3));
    r.category = static_cast<WORD>(sqlite3_column_int64(stmt, 4));
    r.eventId = static_cast<DWORD>(sqlite3_column_int64(stmt, 5));
    r.strings = eventlog::UnpackStrings(Blob(stmt, 6));
    const std::string data = Blob(stmt, 7);
    r.data.assign(data.begin(), data.end());
    return r;
}

} // namespace

EventLogReader::EventLogReader() : m_path(StatePath(eventlog::kFileName)) {}

EventLogReader::EventLogReader(std::string path) : m_path(std::move(path)) {}

EventLogReader::Status EventLogReader::ReadAll(std::vector<EventRecord>& records) {
    return Query(std::string("SELECT ") + eventlog::kColumns + " FROM events WHERE seq > ? ORDER BY seq", 0,
                 records);
}

EventLogReader::Status EventLogReader::ReadLast(std::size_t count, std::vector<EventRecord>& records) {
    const std::string cols = eventlog::kColumns;
    return Query("SELECT " + cols + " FROM (SELECT " + cols +
                     " FROM events ORDER BY seq DESC LIMIT ?) ORDER BY seq",
                 static_cast<std::int64_t>(count), records);
}

EventLogReader::Status EventLogReader::ReadAfter(std::int64_t sequence, std::vector<EventRecord>& records) {
    return Query(std::string("SELECT ") + eventlog::kColumns + " FROM events WHERE seq > ? ORDER BY seq",
                 sequence, records);
}

EventLogReader::Status EventLogReader::Query(const std::string& sql, std::int64_t parameter,
                                             std::vector<EventRecord>& records) {
    records.clear();
    m_error.clear();
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0)
        return Status::Missing;
    if (!S_ISREG(st.st_mode)) {
        m_error = "not a regular file";
        return Status::Damaged;
    }

    Connection c;
    // Read-write without create: a WAL log needs its shared-memory file, which a read-only
    // connection cannot make. Fall back to read-only where the file may not be written.
    int rc = sqlite3_open_v2(m_path.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(c.db);
        c.db = nullptr;
        rc = sqlite3_open_v2(m_path.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK) {
        m_error = c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc);
        return Status::Damaged;
    }
    sqlite3_busy_timeout(c.db, eventlog::kBusyTimeoutMs);

    // Distinguish "no table yet" (an empty database) from a file that is not a database at all.
    rc = sqlite3_prepare_v2(c.db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='events'",
                            -1, &c.stmt, nullptr);
    if (rc != SQLITE_OK || sqlite3_step(c.stmt) != SQLITE_ROW) {
        m_error = sqlite3_errmsg(c.db);
        return Status::Damaged;
    }
    const bool hasTable = sqlite3_column_int(c.stmt, 0) > 0;
    sqlite3_finalize(c.stmt);
    c.stmt = nullptr;
    if (!hasTable)
        return Status::Missing;

    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &c.stmt, nullptr) != SQLITE_OK) {
        m_error = sqlite3_errmsg(c.db);
        return Status::Damaged;
    }
    sqlite3_bind_int64(c.stmt, 1, parameter);
    while ((rc = sqlite3_step(c.stmt)) == SQLITE_ROW)
        records.push_back(Unpack(c.stmt));
    if (rc != SQLITE_DONE) {
        m_error = sqlite3_errmsg(c.db);
        records.clear();
        return Status::Damaged;
    }
    return Status::Ok;
}

} // namespace qv
