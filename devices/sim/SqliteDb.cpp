/*
 * Wraps one SQLite connection with a cache of prepared statements. A Query borrows a statement
 * from the Db, binds and steps it, and its destructor resets it for the next user. Failures from
 * preparing or stepping are recorded in the Db, so a caller can run several queries and check
 * Failed once. Queries must end before their Db is closed, since Close finalizes the statements
 * they point to.
 */
#include "SqliteDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace qv::sim {

Db::~Db() {
    Close();
}

bool Db::Open(const std::string& path, int busyTimeoutMs) {
    Close();
    m_failed = false;
    // One connection per thread: no mutex of SQLite's own is needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // SQLite usually hands back a handle even when opening fails, so the error code is read from
    // it first and Close then releases it.
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        Fail("cannot open " + path);
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    return true;
}

void Db::Close() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

bool Db::Exec(const char* sql) {
    if (!m_db) {
        Fail("board not open");
        return false;
    }
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Fail(message ? message : "statement failed");
        sqlite3_free(message);
        return false;
    }
    return true;
}

// A failed prepare is not cached, so the next use tries again.
sqlite3_stmt* Db::Prepared(const char* sql) {
    if (auto it = m_statements.find(sql); it != m_statements.end())
        return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (!m_db || sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        Fail(std::string("cannot prepare: ") + SqliteMessage());
        return nullptr;
    }
    m_statements.emplace(sql, stmt);
    return stmt;
}

void Db::Fail(const std::string& what) {
    // Only the first failure sets the text and the busy flag; later ones are often just its
    // consequences.
    if (!m_failed) {
        m_error = what;
        // Reads the connection's latest result, so Fail must be called before another SQLite call
        // replaces it.
        const int code = m_db ? sqlite3_errcode(m_db) : SQLITE_OK;
        m_busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    }
    m_failed = true;
}

std::string Db::SqliteMessage() const {
    return m_db ? sqlite3_errmsg(m_db) : "board not open";
}

Query::Query(Db& db, const char* sql) : m_db(db), m_stmt(db.Prepared(sql)) {}

Query::~Query() {
    // The statement stays in the cache: without the reset it could keep its read lock, and old
    // bindings would carry over into the next use.
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

// With no statement, binding does nothing and the chain continues; Next or Run then returns false.
Query& Query::Bind(int index, std::int64_t value) {
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Query& Query::Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before the
    // step.
    if (m_stmt)
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Query& Query::BindBlob(int index, const void* data, int size) {
    if (m_stmt)
        sqlite3_bind_blob(m_stmt, index, data, size, SQLITE_TRANSIENT);
    return *this;
}

bool Query::Next() {
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_db.Fail(m_db.SqliteMessage());
    return false;
}

bool Query::Run() {
    if (!m_stmt)
        return false;
    int rc;
    // Rows are stepped over and discarded.
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        m_db.Fail(m_db.SqliteMessage());
        return false;
    }
    return true;
}

// Column reads are meant for the time after Next returned true and before the next step.
int Query::Int(int column) const {
    return sqlite3_column_int(m_stmt, column);
}
std::int64_t Query::Int64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

// NULL becomes an empty string; the byte count keeps any embedded zeros.
std::string Query::Text(int column) const {
    const auto* p = sqlite3_column_text(m_stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
             : std::string();
}

void Query::Blob(int column, void* out, int size) const {
    const void* p = sqlite3_column_blob(m_stmt, column);
    // A longer blob is cut to size: 600 stored bytes read into 512 give the first 512.
    const int n = std::min(size, sqlite3_column_bytes(m_stmt, column));
    std::memset(out, 0, static_cast<size_t>(size));
    if (p && n > 0)
        std::memcpy(out, p, static_cast<size_t>(n));
}

} // namespace qv::sim
