#pragma once
// One SQLite connection per thread to registry.db, with its prepared statements and the state of
// the thread's read and write scopes. Busy results are waited out, never reported to the caller.
#include "platform/WinTypes.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace qv::reg {

enum class Sql {
    FindKey,
    KeyAlive,
    InsertKey,
    FindValue,
    SetValue,
    DeleteValue,
    SubKeyAt,
    ValueAt,
    SubKeyInfo,
    ValueInfo,
    HasSubKey,
    DeleteKeyValues,
    DeleteKey,
    DeleteTreeValues,
    DeleteTreeKeys,
    Begin,
    BeginImmediate,
    Commit,
    Rollback,
    Count
};

// Ids of the two root keys, fixed when the database is created.
inline constexpr sqlite3_int64 kLocalMachineId = 1;
inline constexpr sqlite3_int64 kCurrentUserId = 2;

class Connection {
public:
    // This thread's connection to the current state folder's store. A change of QV_STATE_DIR is
    // followed (a new connection) whenever the thread is outside every scope.
    static Connection& ForThread();

    explicit Connection(std::string path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // ERROR_SUCCESS when the database is open with its tables. Otherwise the status a read gets
    // (ERROR_FILE_NOT_FOUND when there is no store yet, ERROR_ACCESS_DENIED when it cannot be
    // read); a failed open is tried again on the next call.
    LONG Ready();
    // Status a write gets from a store that is not ready.
    LONG WriteStatusWhenNotReady() const;

    // The prepared statement, reset, its bindings cleared.
    sqlite3_stmt* Statement(Sql which);
    // sqlite3_step, waiting out busy results.
    int Step(sqlite3_stmt* stmt);
    // Runs a statement without results, waiting out busy results; returns the SQLite code.
    int Exec(const char* sql);

    // Read scopes.
    void EnterRead();
    void LeaveRead();
    // Write transactions: a scope (explicit) or one call (implicit). BeginWrite returns the status;
    // EndWrite commits when result is ERROR_SUCCESS, else rolls back (or, inside a scope, marks
    // the scope failed), and returns the final status.
    LONG BeginWrite(bool scope);
    LONG EndWrite(bool scope, LONG result);
    bool InScope() const { return m_readDepth > 0 || m_writeDepth > 0; }
    bool InWriteScope() const { return m_writeDepth > 0; }

    sqlite3_int64 LastInsertId() const { return sqlite3_last_insert_rowid(m_db); }
    int Changes() const { return sqlite3_changes(m_db); }
    const std::string& Path() const { return m_path; }
    const std::string& EnvAtOpen() const { return m_env; }

    // Maps an SQLite result to a platform status.
    static LONG StatusOf(int rc);

private:
    bool Open();
    bool CreateSchema();
    void Close();
    void ResumeRead();
    void SuspendRead();

    std::string m_path;
    std::string m_env;
    unsigned m_generation = 0;
    std::chrono::steady_clock::time_point m_busySince;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmts[static_cast<int>(Sql::Count)] = {};
    LONG m_notReady = ERROR_FILE_NOT_FOUND;
    int m_readDepth = 0;
    bool m_readOpen = false;  // a BEGIN of the read scope is in force
    int m_writeDepth = 0;     // depth of write scopes
    bool m_writeOpen = false; // a BEGIN IMMEDIATE is in force
    LONG m_writeFailure = ERROR_SUCCESS;
};

// Binds and reads columns of one statement; resets it when it goes out of scope.
class Query {
public:
    Query(Connection& conn, Sql which) : m_conn(conn), m_stmt(conn.Statement(which)) {}
    ~Query() { sqlite3_reset(m_stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, sqlite3_int64 value);
    Query& Bind(int index, std::string_view text);
    Query& BindBlob(int index, const void* data, size_t size);
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return m_conn.Step(m_stmt); }

    sqlite3_int64 Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    std::string_view Text(int col) const;
    std::string_view Blob(int col) const;

private:
    Connection& m_conn;
    sqlite3_stmt* m_stmt;
};

} // namespace qv::reg
