#include "platform/registry/Connection.h"

#include "platform/Registry.h"
#include "platform/StateDir.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace qv::reg {
namespace {

// How long a busy store is waited out before a call gives up. A writer holds the store for
// milliseconds, so reaching this means something else is wrong with it.
constexpr auto kBusyLimit = std::chrono::seconds(60);

// Waits for a lock another connection holds. Short pauses, growing to 2 ms: SQLite's own timeout
// handler sleeps up to 100 ms at a time, so a writer that commits back to back would keep
// winning the lock against it.
int WaitWhileBusy(void* started, int attempt) {
    auto& since = *static_cast<std::chrono::steady_clock::time_point*>(started);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        since = now;
    else if (now - since > kBusyLimit)
        return 0;
    const int micros = std::min(50 << std::min(attempt, 6), 2000);
    std::this_thread::sleep_for(std::chrono::microseconds(micros + (attempt * 37) % 50));
    return 1;
}

// Key paths are kept folded (fpath) for look-up and as given (name) for display. Values keep the
// order in which they were first set (rowid).
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER NOT NULL,
    name TEXT NOT NULL,
    fpath TEXT NOT NULL UNIQUE);
CREATE INDEX IF NOT EXISTS keys_by_parent ON keys(parent, fpath);
CREATE TABLE IF NOT EXISTS vals(
    key INTEGER NOT NULL,
    fname TEXT NOT NULL,
    name TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE(key, fname));
INSERT OR IGNORE INTO keys(id, parent, name, fpath) VALUES
    (1, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE'),
    (2, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER');
PRAGMA user_version = 1;
)sql";

constexpr const char* kStatements[] = {
    /* FindKey */ "SELECT id FROM keys WHERE fpath = ?1",
    /* KeyAlive */ "SELECT 1 FROM keys WHERE id = ?1",
    /* InsertKey */ "INSERT INTO keys(parent, name, fpath) VALUES(?1, ?2, ?3)",
    /* FindValue */ "SELECT type, data FROM vals WHERE key = ?1 AND fname = ?2",
    /* SetValue */
    "INSERT INTO vals(key, fname, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key, fname) DO UPDATE SET type = excluded.type, data = excluded.data",
    /* DeleteValue */ "DELETE FROM vals WHERE key = ?1 AND fname = ?2",
    /* SubKeyAt */ "SELECT name FROM keys WHERE parent = ?1 ORDER BY fpath LIMIT 1 OFFSET ?2",
    /* ValueAt */ "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2",
    /* SubKeyInfo */
    "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0) FROM keys WHERE parent = ?1",
    /* ValueInfo */
    "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0), coalesce(max(length(data)), 0) "
    "FROM vals WHERE key = ?1",
    /* HasSubKey */ "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1",
    /* DeleteKeyValues */ "DELETE FROM vals WHERE key = ?1",
    /* DeleteKey */ "DELETE FROM keys WHERE id = ?1",
    /* DeleteTreeValues */
    "DELETE FROM vals WHERE key IN (SELECT id FROM keys WHERE fpath >= ?1 AND fpath < ?2)",
    /* DeleteTreeKeys */ "DELETE FROM keys WHERE fpath >= ?1 AND fpath < ?2",
    /* Begin */ "BEGIN",
    /* BeginImmediate */ "BEGIN IMMEDIATE",
    /* Commit */ "COMMIT",
    /* Rollback */ "ROLLBACK",
};
static_assert(std::size(kStatements) == static_cast<size_t>(Sql::Count));

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool FileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

std::string CurrentEnv() {
    const char* env = std::getenv("QV_STATE_DIR");
    return env ? env : "";
}

thread_local std::unique_ptr<Connection> t_connection;

// A child made by fork must not use its parent's connection (SQLite forbids carrying one across a
// fork): each fork starts a new generation, and a connection of an older one is left untouched.
std::atomic<unsigned> g_forkGeneration{0};
const int g_atfork = pthread_atfork(nullptr, nullptr, [] { ++g_forkGeneration; });

} // namespace

Connection& Connection::ForThread() {
    Connection* conn = t_connection.get();
    const unsigned generation = g_forkGeneration.load(std::memory_order_relaxed);
    if (conn && conn->m_generation != generation) {
        (void)t_connection.release(); // the parent's: neither used nor closed here
        conn = nullptr;
    }
    const char* env = std::getenv("QV_STATE_DIR");
    if (conn && (conn->InScope() || conn->m_env == (env ? env : "")))
        return *conn;
    t_connection = std::make_unique<Connection>(StatePath("registry.db"));
    t_connection->m_env = CurrentEnv();
    t_connection->m_generation = generation;
    (void)g_atfork;
    return *t_connection;
}

Connection::Connection(std::string path) : m_path(std::move(path)) {}

Connection::~Connection() {
    Close();
}

LONG Connection::StatusOf(int rc) {
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return ERROR_SUCCESS;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_REGISTRY_IO_FAILED;
    }
}

LONG Connection::Ready() {
    if (m_db && m_stmts[0])
        return ERROR_SUCCESS;
    if (!Open())
        return m_notReady;
    if (m_readDepth > 0 && m_writeDepth == 0)
        ResumeRead();
    return ERROR_SUCCESS;
}

LONG Connection::WriteStatusWhenNotReady() const {
    return m_notReady == ERROR_REGISTRY_IO_FAILED ? ERROR_REGISTRY_IO_FAILED : ERROR_ACCESS_DENIED;
}

bool Connection::Open() {
    Close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        m_notReady = FileExists(m_path) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        Close();
        return false;
    }
    sqlite3_busy_handler(m_db, WaitWhileBusy, &m_busySince);
    // Keep the -wal and -shm files after the last connection closes, so a store that later becomes
    // read-only (a read-only folder) can still be read.
    int persist = 1;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    if (!CreateSchema()) {
        Close();
        return false;
    }
    Exec("PRAGMA synchronous = FULL");
    for (int i = 0; i < static_cast<int>(Sql::Count); ++i) {
        rc = sqlite3_prepare_v3(m_db, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &m_stmts[i], nullptr);
        if (rc != SQLITE_OK) {
            m_notReady = ERROR_REGISTRY_IO_FAILED;
            Close();
            return false;
        }
    }
    return true;
}

bool Connection::CreateSchema() {
    auto userVersion = [this](int* version) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = Step(stmt);
            if (rc == SQLITE_ROW)
                *version = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
        return rc;
    };
    int version = 0;
    int rc = userVersion(&version);
    if (rc != SQLITE_ROW) {
        m_notReady = StatusOf(rc) == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : ERROR_REGISTRY_IO_FAILED;
        return false;
    }
    if (version >= 1)
        return true;
    // A new store. Creating it needs write access; without it the store reads as empty.
    Exec("PRAGMA journal_mode = WAL");
    if (Exec("BEGIN IMMEDIATE") != SQLITE_DONE) {
        m_notReady = ERROR_FILE_NOT_FOUND;
        return false;
    }
    rc = userVersion(&version);
    if (rc == SQLITE_ROW && version < 1)
        rc = Exec(kSchema);
    if ((rc == SQLITE_ROW || rc == SQLITE_DONE) && Exec("COMMIT") == SQLITE_DONE)
        return true;
    Exec("ROLLBACK");
    m_notReady = ERROR_FILE_NOT_FOUND;
    return false;
}

void Connection::Close() {
    for (sqlite3_stmt*& stmt : m_stmts) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_readOpen = false;
    m_writeOpen = false;
}

sqlite3_stmt* Connection::Statement(Sql which) {
    sqlite3_stmt* stmt = m_stmts[static_cast<int>(which)];
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stmt;
}

int Connection::Step(sqlite3_stmt* stmt) {
    const auto deadline = std::chrono::steady_clock::now() + kBusyLimit;
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (!IsBusy(rc) || std::chrono::steady_clock::now() > deadline)
            return rc;
        sqlite3_reset(stmt);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

int Connection::Exec(const char* sql) {
    int rc = SQLITE_DONE;
    const char* rest = sql;
    while (rest && *rest) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        rc = sqlite3_prepare_v2(m_db, rest, -1, &stmt, &tail);
        if (rc != SQLITE_OK)
            return rc;
        if (!stmt) // only blanks or comments were left
            return SQLITE_DONE;
        do
            rc = Step(stmt);
        while (rc == SQLITE_ROW);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return rc;
        rest = tail;
    }
    return rc;
}

void Connection::EnterRead() {
    if (m_readDepth++ == 0 && m_writeDepth == 0 && m_db && m_stmts[0])
        ResumeRead();
}

void Connection::LeaveRead() {
    if (m_readDepth == 0) // a scope begun on a connection this one replaced (after a fork)
        return;
    if (--m_readDepth == 0 && m_readOpen)
        SuspendRead();
}

void Connection::ResumeRead() {
    if (m_readOpen || m_writeOpen)
        return;
    sqlite3_stmt* begin = Statement(Sql::Begin);
    m_readOpen = Step(begin) == SQLITE_DONE;
    sqlite3_reset(begin);
}

void Connection::SuspendRead() {
    if (!m_readOpen)
        return;
    sqlite3_stmt* commit = Statement(Sql::Commit);
    const int rc = Step(commit);
    sqlite3_reset(commit);
    if (rc != SQLITE_DONE && !sqlite3_get_autocommit(m_db)) {
        sqlite3_stmt* rollback = Statement(Sql::Rollback);
        Step(rollback);
        sqlite3_reset(rollback);
    }
    m_readOpen = false;
}

LONG Connection::BeginWrite(bool scope) {
    if (m_writeDepth > 0) {
        // Inside a write scope. A transaction that SQLite rolled back by itself (disk full, I/O
        // error), or one that never began, must not let later writes land one by one.
        if (m_writeFailure == ERROR_SUCCESS && (!m_writeOpen || sqlite3_get_autocommit(m_db)))
            m_writeFailure = ERROR_REGISTRY_IO_FAILED;
        if (scope)
            ++m_writeDepth;
        return m_writeFailure;
    }
    if (scope)
        ++m_writeDepth;
    LONG status = Ready();
    if (status != ERROR_SUCCESS) {
        status = WriteStatusWhenNotReady();
        if (scope)
            m_writeFailure = status;
        return status;
    }
    SuspendRead();
    sqlite3_stmt* begin = Statement(Sql::BeginImmediate);
    const int rc = Step(begin);
    sqlite3_reset(begin);
    if (rc != SQLITE_DONE) {
        status = StatusOf(rc);
        if (scope)
            m_writeFailure = status;
        else if (m_readDepth > 0)
            ResumeRead();
        return status;
    }
    m_writeOpen = true;
    m_writeFailure = ERROR_SUCCESS;
    return ERROR_SUCCESS;
}

LONG Connection::EndWrite(bool scope, LONG result) {
    if (scope && m_writeDepth == 0) // a scope begun on a connection this one replaced (after a fork)
        return ERROR_CANCELLED;
    if (result != ERROR_SUCCESS && m_writeFailure == ERROR_SUCCESS && (scope || m_writeDepth > 0))
        m_writeFailure = result;
    if (scope)
        --m_writeDepth;
    if (m_writeDepth > 0) // a call or an inner scope inside a write scope: the outermost one decides
        return result;
    const LONG status = result != ERROR_SUCCESS ? result : m_writeFailure;
    LONG final = status;
    if (m_writeOpen) {
        if (status == ERROR_SUCCESS && !sqlite3_get_autocommit(m_db)) {
            sqlite3_stmt* commit = Statement(Sql::Commit);
            const int rc = Step(commit);
            sqlite3_reset(commit);
            if (rc != SQLITE_DONE)
                final = StatusOf(rc) == ERROR_SUCCESS ? ERROR_REGISTRY_IO_FAILED : StatusOf(rc);
        } else if (status == ERROR_SUCCESS) {
            final = ERROR_REGISTRY_IO_FAILED; // the transaction was lost
        }
        if (final != ERROR_SUCCESS && !sqlite3_get_autocommit(m_db)) {
            sqlite3_stmt* rollback = Statement(Sql::Rollback);
            Step(rollback);
            sqlite3_reset(rollback);
        }
        m_writeOpen = false;
    }
    m_writeFailure = ERROR_SUCCESS;
    if (m_readDepth > 0)
        ResumeRead();
    return final;
}

Query& Query::Bind(int index, sqlite3_int64 value) {
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Query& Query::Bind(int index, std::string_view text) {
    sqlite3_bind_text(m_stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

Query& Query::BindBlob(int index, const void* data, size_t size) {
    // A null pointer would bind NULL; an empty value is an empty blob.
    sqlite3_bind_blob(m_stmt, index, size ? data : "", static_cast<int>(size), SQLITE_TRANSIENT);
    return *this;
}

std::string_view Query::Text(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, col)))
                : std::string_view();
}

std::string_view Query::Blob(int col) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
    return data ? std::string_view(data, static_cast<size_t>(sqlite3_column_bytes(m_stmt, col)))
                : std::string_view();
}

} // namespace qv::reg
