#include "platform/registry/Connection.h"

#include "platform/Registry.h"
#include "platform/StateDir.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace qv::reg {
namespace {

// A key is a row below its parent, its name kept as given (name) and folded (fname) for look-up, so
// a key costs its own name, not the path above it: the store grows with what it holds, however
// deep the keys lie. Values keep the order in which they were first set (rowid).
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER NOT NULL,
    name TEXT NOT NULL,
    fname TEXT NOT NULL,
    UNIQUE(parent, fname));
CREATE TABLE IF NOT EXISTS vals(
    key INTEGER NOT NULL,
    fname TEXT NOT NULL,
    name TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE(key, fname));
INSERT OR IGNORE INTO keys(id, parent, name, fname) VALUES
    (1, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE'),
    (2, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER');
PRAGMA user_version = 2;
)sql";

// The first stores kept every key's whole folded path (fpath), which grows with the square of the
// depth. SQLite's upper() folds ASCII only, as FoldCase does.
constexpr const char* kFromVersion1 = R"sql(
CREATE TABLE keys_v2(
    id INTEGER PRIMARY KEY,
    parent INTEGER NOT NULL,
    name TEXT NOT NULL,
    fname TEXT NOT NULL,
    UNIQUE(parent, fname));
INSERT INTO keys_v2(id, parent, name, fname) SELECT id, parent, name, upper(name) FROM keys;
DROP TABLE keys;
ALTER TABLE keys_v2 RENAME TO keys;
PRAGMA user_version = 2;
)sql";

constexpr int kSchemaVersion = 2;

// The keys strictly below key ?1.
#define QV_KEYS_BELOW                                                                                        \
    "WITH RECURSIVE below(id) AS (SELECT id FROM keys WHERE parent = ?1 "                                    \
    "UNION ALL SELECT keys.id FROM keys JOIN below ON keys.parent = below.id) "

constexpr const char* kStatements[] = {
    /* FindChild */ "SELECT id FROM keys WHERE parent = ?1 AND fname = ?2",
    /* KeyAlive */ "SELECT 1 FROM keys WHERE id = ?1",
    /* InsertKey */ "INSERT INTO keys(parent, name, fname) VALUES(?1, ?2, ?3)",
    /* FindValue */ "SELECT type, data FROM vals WHERE key = ?1 AND fname = ?2",
    /* SetValue */
    "INSERT INTO vals(key, fname, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key, fname) DO UPDATE SET type = excluded.type, data = excluded.data",
    /* DeleteValue */ "DELETE FROM vals WHERE key = ?1 AND fname = ?2",
    /* SubKeysOf */ "SELECT name FROM keys WHERE parent = ?1 ORDER BY fname",
    /* ValuesOf */ "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY rowid",
    /* SubKeyInfo */
    "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0) FROM keys WHERE parent = ?1",
    /* ValueInfo */
    "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0), coalesce(max(length(data)), 0) "
    "FROM vals WHERE key = ?1",
    /* HasSubKey */ "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1",
    /* DeleteKeyValues */ "DELETE FROM vals WHERE key = ?1",
    /* DeleteKey */ "DELETE FROM keys WHERE id = ?1",
    /* DeleteTreeValues */
    QV_KEYS_BELOW "DELETE FROM vals WHERE key IN below",
    /* DeleteTreeKeys */ QV_KEYS_BELOW "DELETE FROM keys WHERE id IN below",
    /* DataVersion */ "PRAGMA data_version",
};
static_assert(std::size(kStatements) == static_cast<size_t>(Sql::Count));

bool FileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

std::string CurrentEnv() {
    const char* env = std::getenv("QV_STATE_DIR");
    return env ? env : "";
}

thread_local std::unique_ptr<Connection> t_connection;

} // namespace

Connection& Connection::ForThread() {
    Connection* conn = t_connection.get();
    if (conn && conn->m_db.Inherited()) {
        (void)t_connection.release(); // made before a fork, in the parent: neither used nor closed
        conn = nullptr;
    }
    if (conn && conn->InScope()) // the poll's reads: no look at the environment for each
        return *conn;
    const char* env = std::getenv("QV_STATE_DIR");
    if (conn && conn->m_env == (env ? env : ""))
        return *conn;
    t_connection = std::make_unique<Connection>(StatePath("registry.db"));
    t_connection->m_env = CurrentEnv();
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
    if (m_db.IsPrepared())
        return ERROR_SUCCESS;
    if (!Open())
        return m_notReady;
    if (m_readDepth > 0 && m_writeDepth == 0)
        ResumeRead();
    return ERROR_SUCCESS;
}

// A token stays the same while the stamp does, and every new stamp (or connection) gets a new one
// from a counter of the process, so tokens of different snapshots never meet.
std::uint64_t Connection::SnapshotToken() {
    static std::atomic<std::uint64_t> s_tokens{0};
    const std::optional<Stamp> stamp = m_readDepth > 0 && m_writeDepth == 0 ? CurrentStamp() : std::nullopt;
    if (!stamp)
        return 0;
    if (m_tokenStamp != stamp || m_token == 0) {
        m_tokenStamp = stamp;
        m_token = ++s_tokens;
    }
    return m_token;
}

LONG Connection::WriteStatusWhenNotReady() const {
    return m_notReady == ERROR_REGISTRY_IO_FAILED ? ERROR_REGISTRY_IO_FAILED : ERROR_ACCESS_DENIED;
}

bool Connection::Open() {
    Close();
    // A store that was removed under a running program is not made anew here, empty: that would
    // turn every setting off without a word. It is a failure until a store is there again.
    const auto access = m_removed ? sqlite::Access::Existing : sqlite::Access::Create;
    if (!m_db.Open(m_path, access)) {
        m_notReady = m_removed            ? ERROR_REGISTRY_IO_FAILED
                     : FileExists(m_path) ? ERROR_ACCESS_DENIED
                                          : ERROR_FILE_NOT_FOUND;
        Close();
        return false;
    }
    m_removed = false;
    // Keep the -wal and -shm files after the last connection closes, so a store that later becomes
    // read-only (a read-only folder) can still be read.
    int persist = 1;
    sqlite3_file_control(m_db.Handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    if (!CreateSchema()) {
        Close();
        return false;
    }
    // Every saved setting survives a power loss.
    m_db.Exec("PRAGMA synchronous = FULL");
    if (!m_db.Prepare(std::vector<std::string>(std::begin(kStatements), std::end(kStatements)))) {
        m_notReady = ERROR_REGISTRY_IO_FAILED;
        Close();
        return false;
    }
    m_walStamp.Attach(m_db.Handle()); // without it every outermost read scope is a transaction
    return true;
}

bool Connection::CreateSchema() {
    auto userVersion = [this](int* version) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db.Handle(), "PRAGMA user_version", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = m_db.Step(stmt);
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
    if (version >= kSchemaVersion)
        return true;
    // A new store, or one of the first layout. Creating it needs write access; without it the store
    // reads as empty. A file with content that reads as no store at all could not be read: that is
    // no empty store.
    m_db.Exec("PRAGMA journal_mode = WAL");
    if (m_db.Begin(true) != SQLITE_DONE) {
        struct stat st {};
        const bool content = ::stat(m_path.c_str(), &st) == 0 && st.st_size > 0;
        m_notReady = m_db.Held() ? ERROR_REGISTRY_IO_FAILED
                     : content   ? ERROR_ACCESS_DENIED
                                 : ERROR_FILE_NOT_FOUND;
        return false;
    }
    rc = userVersion(&version);
    if (rc == SQLITE_ROW && version == 1)
        rc = m_db.Exec(kFromVersion1);
    else if (rc == SQLITE_ROW && version < 1)
        rc = m_db.Exec(kSchema);
    if ((rc == SQLITE_ROW || rc == SQLITE_DONE) && m_db.Commit() == SQLITE_DONE)
        return true;
    m_db.Rollback();
    m_notReady = ERROR_FILE_NOT_FOUND;
    return false;
}

void Connection::Close() {
    DropCache();
    m_listings.Clear(); // another connection counts data_version anew
    m_viewVersion.reset();
    m_tokenStamp.reset();
    m_walStamp.Detach(); // the mapping goes with the connection
    m_quiet = false;
    m_db.Close();
    m_readOpen = false;
    m_writeOpen = false;
}

void Connection::DropCache() {
    m_cache.Clear();
    m_cacheVersion.reset();
    m_cacheUsable = false;
    m_quietMark.reset();
    m_torn = false;
}

std::optional<sqlite3_int64> Connection::AskDataVersion() {
    Query q(*this, Sql::DataVersion);
    if (q.Step() != SQLITE_ROW)
        return std::nullopt;
    return q.Int64(0);
}

// PRAGMA data_version changes when another connection has committed since this one last read; its
// own commits drop the cache as they begin (BeginWrite).
void Connection::CheckCache() {
    m_cacheUsable = false;
    if (!m_readOpen || !m_viewVersion) {
        DropCache();
        return;
    }
    if (m_cacheVersion != m_viewVersion) {
        m_cache.Clear();
        m_cacheVersion = m_viewVersion;
    }
    m_cacheUsable = true;
}

void Connection::EnterRead() {
    if (m_readDepth++ == 0 && m_writeDepth == 0) {
        FollowFile();
        if (m_db.IsPrepared() && !BeginQuiet())
            ResumeRead();
    }
}

bool Connection::BeginQuiet() {
    // This connection's own writes need no count here: each drops the cache, and the mark with it.
    if (!m_quietMark || !m_cacheVersion || m_readOpen || m_writeOpen)
        return false;
    const std::optional<sqlite::WalStamp::Header> mark = m_walStamp.Read();
    if (!mark || *mark != *m_quietMark)
        return false;
    m_quiet = true;
    m_viewVersion = m_cacheVersion;
    m_cacheUsable = true;
    return true;
}

// A store replaced by another file (a restored backup, qvreg defaults after a delete) is opened
// anew; one removed is a failure from now on, not an empty store. A stat at the start of an
// outermost read scope (the monitor's poll), at most four times a second, so a read outside a poll
// does not pay for it each time.
void Connection::FollowFile() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastFollow < std::chrono::milliseconds(250))
        return;
    m_lastFollow = now;
    if (!m_db.IsOpen() || m_db.StillAtPath())
        return;
    Close();
    m_removed = !FileExists(m_path);
}

void Connection::LeaveRead() {
    if (m_readDepth == 0) // a scope begun on a connection this one replaced (after a fork)
        return;
    if (--m_readDepth == 0 && (m_readOpen || m_quiet))
        SuspendRead();
}

void Connection::ResumeRead() {
    if (m_readOpen || m_writeOpen)
        return;
    const bool fromQuiet = std::exchange(m_quiet, false);
    // Read before the snapshot is taken (by the transaction's first statement): a commit after
    // it, even one the snapshot still saw, makes the next scope ask the database.
    const std::optional<sqlite::WalStamp::Header> mark = m_walStamp.Read();
    m_readOpen = m_db.Begin(false) == SQLITE_DONE;
    m_viewVersion = m_readOpen ? AskDataVersion() : std::nullopt;
    if (fromQuiet && m_readOpen && m_viewVersion != m_cacheVersion) {
        // A quiet scope that must ask the database, and another connection committed since it
        // began: the older snapshot cannot be had again. What the scope answered keeps its answer
        // to its end, what it asks from here on is the newer commit's (each value as of its first
        // read, as reads without a transaction would give); the next scope is one snapshot again.
        m_torn = true;
        return;
    }
    CheckCache();
    m_quietMark = m_cacheUsable ? mark : std::nullopt;
}

void Connection::SuspendRead() {
    m_cacheUsable = false;
    if (m_quiet) {
        m_quiet = false;
        m_viewVersion.reset();
        return;
    }
    if (!m_readOpen)
        return;
    if (m_db.Commit() != SQLITE_DONE)
        m_db.Rollback();
    m_readOpen = false;
    m_viewVersion.reset();
    if (m_torn)
        DropCache(); // it holds answers of two snapshots
}

LONG Connection::BeginWrite(bool scope) {
    ++m_ownWrites;
    if (m_writeDepth > 0) {
        // Inside a write scope. A transaction that SQLite rolled back by itself (disk full, I/O
        // error), or one that never began, must not let later writes land one by one.
        if (m_writeFailure == ERROR_SUCCESS && (!m_writeOpen || !m_db.InTransaction()))
            m_writeFailure = ERROR_REGISTRY_IO_FAILED;
        if (scope)
            ++m_writeDepth;
        return m_writeFailure;
    }
    DropCache(); // this connection's commits do not change data_version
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
    const int rc = m_db.Begin(true);
    if (rc != SQLITE_DONE) {
        status = StatusOf(rc);
        if (scope)
            m_writeFailure = status;
        else if (m_readDepth > 0)
            ResumeRead();
        return status;
    }
    m_writeOpen = true;
    m_viewVersion = AskDataVersion();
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
        if (status == ERROR_SUCCESS && m_db.InTransaction()) {
            const int rc = m_db.Commit();
            if (rc != SQLITE_DONE)
                final = StatusOf(rc) == ERROR_SUCCESS ? ERROR_REGISTRY_IO_FAILED : StatusOf(rc);
        } else if (status == ERROR_SUCCESS) {
            final = ERROR_REGISTRY_IO_FAILED; // the transaction was lost
        }
        if (final != ERROR_SUCCESS)
            m_db.Rollback();
        m_writeOpen = false;
        m_viewVersion.reset();
        ++m_ownWrites; // what was read in it may have been undone
    }
    m_writeFailure = ERROR_SUCCESS;
    if (m_readDepth > 0)
        ResumeRead();
    return final;
}

} // namespace qv::reg
