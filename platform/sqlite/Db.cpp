#include "platform/sqlite/Db.h"

#include "platform/StateDir.h"
#include "platform/StoreWait.h"
#include "platform/SystemLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <pthread.h>
#include <thread>

namespace qv::sqlite {
namespace {

// "file:PATH?immutable=1" with the characters a URI path cannot hold written as %XX.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// A child made by fork must not use its parent's connections: each fork starts a new generation.
std::atomic<unsigned> g_forkGeneration{0};
const int g_atfork = pthread_atfork(nullptr, nullptr, [] { ++g_forkGeneration; });

// A pragma may succeed without the lock it would need (setting the journal mode it already has),
// so its success shows nothing about the write lock: it counts as a read.
bool IsPragma(sqlite3_stmt* stmt) {
    const char* sql = sqlite3_sql(stmt);
    while (sql && (*sql == ' ' || *sql == '\n' || *sql == '\t'))
        ++sql;
    return sql && sqlite3_strnicmp(sql, "PRAGMA", 6) == 0;
}

// SQLite gives a new database its own mode and its journals the database's, so a store that
// starts in a shared folder is made here first with the group's write right, and its journals
// follow it.
void CreateSharedFile(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    if (folder.empty() || NewFileMode(folder) != 0664)
        return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
    if (fd < 0)
        return; // there already, or not to be made: the open says which
    ShareWithGroup(fd, folder);
    ::close(fd);
}

unsigned Generation() {
    (void)g_atfork;
    return g_forkGeneration.load(std::memory_order_relaxed);
}

} // namespace

Db::~Db() {
    Close();
}

bool Db::IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool Db::Inherited() const {
    return m_db && m_generation != Generation();
}

bool Db::Open(const std::string& path, Access access) {
    Close();
    m_path = path;
    m_generation = Generation();
    // A symbolic link at the name is refused, not followed: the stores live in the state folder.
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    switch (access) {
    case Access::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Access::Existing:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Access::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Access::Immutable:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        break;
    }
    if (access == Access::Create)
        CreateSharedFile(path);
    const std::string name = access == Access::Immutable ? ImmutableUri(path) : path;
    const int rc = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        Fail("cannot open " + path + ": " + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_handler(m_db, OnBusy, this);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    // Transaction statements read no schema, so preparing them never waits.
    for (auto [stmt, sql] : {std::pair{&m_begin, "BEGIN"}, std::pair{&m_beginWrite, "BEGIN IMMEDIATE"},
                             std::pair{&m_commit, "COMMIT"}, std::pair{&m_rollback, "ROLLBACK"}}) {
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            Fail("cannot prepare the transaction statements: " + Message());
            Close();
            return false;
        }
    }
    return true;
}

void Db::Close() {
    if (m_db && m_generation != Generation()) {
        // The parent's connection: neither used nor closed here.
        m_db = nullptr;
        m_statements.clear();
        m_begin = m_beginWrite = m_commit = m_rollback = nullptr;
        return;
    }
    for (sqlite3_stmt*& stmt : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
    for (sqlite3_stmt** stmt : {&m_begin, &m_beginWrite, &m_commit, &m_rollback}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool Db::StillAtPath() const {
    struct stat st {};
    return m_db && ::stat(m_path.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode;
}

// Preparing reads the schema, which another connection's lock may hold up.
int Db::PrepareInCall(const char* sql, unsigned flags, sqlite3_stmt** stmt, const char** tail) {
    m_writing = false;
    int rc;
    while ((rc = sqlite3_prepare_v3(m_db, sql, -1, flags, stmt, tail)) != SQLITE_OK && IsBusy(rc) &&
           PauseWhileBusy()) {
    }
    Settle(rc);
    return rc;
}

bool Db::Prepare(const std::vector<std::string>& statements) {
    for (sqlite3_stmt*& stmt : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
    if (!m_db) {
        Fail("not open: " + m_path);
        return false;
    }
    const Call call(*this);
    std::vector<sqlite3_stmt*> prepared;
    for (const std::string& sql : statements) {
        sqlite3_stmt* stmt = nullptr;
        if (PrepareInCall(sql.c_str(), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK || !stmt) {
            Fail("cannot prepare \"" + sql + "\": " + Message());
            sqlite3_finalize(stmt);
            for (sqlite3_stmt* done : prepared)
                sqlite3_finalize(done);
            return false;
        }
        prepared.push_back(stmt);
    }
    m_statements = std::move(prepared);
    return true;
}

int Db::PrepareOnce(const std::string& sql, sqlite3_stmt** stmt) {
    *stmt = nullptr;
    if (!m_db)
        return SQLITE_MISUSE;
    const Call call(*this);
    return PrepareInCall(sql.c_str(), 0, stmt, nullptr);
}

sqlite3_stmt* Db::Statement(int index) {
    if (index < 0 || index >= static_cast<int>(m_statements.size()))
        return nullptr;
    sqlite3_stmt* stmt = m_statements[static_cast<size_t>(index)];
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stmt;
}

int Db::Step(sqlite3_stmt* stmt) {
    const Call call(*this);
    return StepInCall(stmt);
}

int Db::StepInCall(sqlite3_stmt* stmt) {
    if (!stmt)
        return SQLITE_MISUSE;
    // BEGIN and COMMIT count as reading, yet BEGIN IMMEDIATE and a commit wait for the write lock;
    // a plain BEGIN, a COMMIT or a ROLLBACK that succeeds has not shown the file to be free.
    m_writing = stmt == m_beginWrite || stmt == m_commit || (!sqlite3_stmt_readonly(stmt) && !IsPragma(stmt));
    const bool touchesFile = stmt != m_begin && stmt != m_commit && stmt != m_rollback;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        // Some races (a connection opening while the last one closes, a journal-mode switch) are
        // reported busy without the handler being asked: they are waited out here, as one call.
        if (!IsBusy(rc) || !PauseWhileBusy()) {
            if (touchesFile)
                Settle(rc);
            return rc;
        }
        sqlite3_reset(stmt);
    }
}

int Db::Exec(const char* sql) {
    if (!m_db)
        return SQLITE_MISUSE;
    const Call call(*this);
    int rc = SQLITE_DONE;
    const char* rest = sql;
    while (rest && *rest) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        rc = PrepareInCall(rest, 0, &stmt, &tail);
        if (rc != SQLITE_OK)
            return rc;
        if (!stmt) // only blanks or comments were left
            return SQLITE_DONE;
        do
            rc = StepInCall(stmt);
        while (rc == SQLITE_ROW);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return rc;
        rest = tail;
    }
    return rc;
}

bool Db::Run(const char* sql) {
    const int rc = Exec(sql);
    if (rc == SQLITE_DONE)
        return true;
    Fail(std::string(sql).substr(0, 60) + ": " + Message());
    return false;
}

int Db::Begin(bool write) {
    if (!m_db)
        return SQLITE_MISUSE;
    sqlite3_stmt* begin = write ? m_beginWrite : m_begin;
    const int rc = Step(begin);
    sqlite3_reset(begin);
    return rc;
}

int Db::Commit() {
    if (!m_db)
        return SQLITE_MISUSE;
    const int rc = Step(m_commit);
    sqlite3_reset(m_commit);
    return rc;
}

void Db::Rollback() {
    if (!InTransaction())
        return;
    sqlite3_step(m_rollback);
    sqlite3_reset(m_rollback);
}

void Db::Fail(const std::string& what) {
    if (!m_failed) {
        m_error = what;
        m_failedBusy = m_db && IsBusy(sqlite3_extended_errcode(m_db));
    }
    m_failed = true;
}

void Db::ClearFailure() {
    m_failed = false;
    m_failedBusy = false;
}

std::string Db::Message() const {
    return m_db ? sqlite3_errmsg(m_db) : "not open: " + m_path;
}

int Db::OnBusy(void* self, int attempt) {
    Db& db = *static_cast<Db*>(self);
    if (db.m_calls == 0 && attempt == 0) { // a statement the caller prepared or stepped itself
        db.m_waitSince.reset();
        db.m_writing = false;
    }
    return db.PauseWhileBusy() ? 1 : 0;
}

// Short pauses, growing to 2 ms: SQLite's own timeout handler sleeps up to 100 ms at a time, so a
// writer that commits back to back would keep winning the lock against it.
bool Db::PauseWhileBusy() {
    if (m_hold != Hold::None)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (!m_waitSince) {
        m_waitSince = now;
        m_pauses = 0;
    }
    const auto limit = StoreWaitLimit();
    const auto waited = now - *m_waitSince;
    if (waited >= limit) {
        SetHold(m_writing ? Hold::Writes : Hold::All);
        return false;
    }
    const int micros = std::min(50 << std::min(m_pauses, 6), 2000) + (m_pauses * 37) % 50;
    ++m_pauses;
    const std::chrono::steady_clock::duration pause = std::chrono::microseconds(micros);
    std::this_thread::sleep_for(std::min(pause, limit - waited));
    return true;
}

void Db::Settle(int rc) {
    if (!IsSuccess(rc) || m_hold == Hold::None)
        return;
    if (m_writing)
        SetHold(Hold::None);
    else if (m_hold == Hold::All)
        SetHold(Hold::Writes); // a write transaction elsewhere would let this read past as well
}

void Db::SetHold(Hold hold) {
    if (m_hold == Hold::None && hold != Hold::None) {
        SystemLog(kLogWarning, ProgramName(),
                  m_path + " is locked by another connection: calls on it fail at once until it is free");
        m_toldUsable = false;
    } else if (hold != Hold::All && !m_toldUsable) {
        SystemLog(kLogNotice, ProgramName(), m_path + " is usable again");
        m_toldUsable = true;
    }
    m_hold = hold;
}

} // namespace qv::sqlite
