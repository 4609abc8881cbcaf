#include "platform/EventLogReader.h"

#include "platform/StateDir.h"
#include "platform/eventlog/EventLogSchema.h"
#include "platform/eventlog/LogShape.h"
#include "platform/sqlite/Db.h"

#include <sys/stat.h>

#include <memory>
#include <utility>

namespace qv {
namespace {

struct Finalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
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

// The database's tables, quoted and separated by commas; empty when it has none.
std::string TableNames(sqlite::Db& db) {
    sqlite3_stmt* raw = nullptr;
    std::string names;
    if (db.PrepareOnce("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", &raw) != SQLITE_OK)
        return names;
    const std::unique_ptr<sqlite3_stmt, Finalize> stmt(raw);
    while (db.Step(raw) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(raw, 0);
        std::string shown = name ? reinterpret_cast<const char*>(name) : "";
        for (char& ch : shown)
            if (static_cast<unsigned char>(ch) < 0x20)
                ch = '?'; // one line on the terminal
        names += (names.empty() ? "\"" : ", \"") + shown + "\"";
    }
    return names;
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

    // Read-write without create: a WAL log needs its shared-memory file, which a read-only
    // connection cannot make. Fall back to read-only where the file may not be written.
    sqlite::Db db;
    if (!db.Open(m_path, sqlite::Access::Existing) && !db.Open(m_path, sqlite::Access::ReadOnly)) {
        m_error = db.Error();
        return Status::Damaged;
    }
    // Distinguish "no table yet" (an empty database) from a file that is not a database at all.
    eventlog::LogShape shape = eventlog::LogShape::Empty;
    int rc = eventlog::InspectLog(db, &shape);
    // A log in a folder this user may not write: its shared-memory file cannot be made, so it is
    // read as a file nothing changes meanwhile, which is what a read-only folder makes it.
    if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN) {
        if (db.Open(m_path, sqlite::Access::Immutable))
            rc = eventlog::InspectLog(db, &shape);
    }
    if (rc != SQLITE_OK) {
        m_error = db.Message();
        return Status::Damaged;
    }
    if (shape == eventlog::LogShape::Empty) {
        // A new log's file has no table for a moment; one with other tables is some other
        // database at the log's name, not a log yet to come.
        const std::string tables = TableNames(db);
        if (tables.empty())
            return Status::Missing;
        m_error = "it holds no event records, only the table(s) " + tables;
        return Status::Damaged;
    }
    sqlite3_stmt* raw = nullptr;
    rc = db.PrepareOnce(sql, &raw);
    const std::unique_ptr<sqlite3_stmt, Finalize> stmt(raw);
    if (rc != SQLITE_OK) {
        m_error = db.Message();
        return Status::Damaged;
    }
    sqlite3_bind_int64(raw, 1, parameter);
    while ((rc = db.Step(raw)) == SQLITE_ROW)
        records.push_back(Unpack(raw));
    if (rc != SQLITE_DONE) {
        m_error = db.Message();
        records.clear();
        return Status::Damaged;
    }
    return Status::Ok;
}

} // namespace qv
