#pragma once
// The system's one SQLite layer, used by the registry, the event log and the simulated board: a
// connection with its table of prepared statements, the one busy policy, and transactions.
//
// A Db belongs to one thread at a time (it is opened without SQLite's own mutex); each user keeps
// one per thread, or one behind a lock of its own. Statements are given as one table and prepared
// together, so a mistake in any of them shows when the database is opened, not at its first use;
// callers name them by an enum of their own (see Query).
//
// Busy policy: a call that meets a lock another connection holds waits for it in short pauses, at
// most StoreWaitLimit() for the whole call, retries of the statement included. A call that waited
// the full limit marks the database held, and from then on a call that meets a lock fails at once,
// without waiting; a call that finds no lock still succeeds. The database stays held until a
// write gets through, or, when a read ran out of time (an exclusive lock, which stops readers
// too), until a read gets through: then reads wait again and writes once a write has got through,
// since another connection's write transaction lets WAL readers read past it. So a database that
// another process keeps locked costs one wait, not one per call, and syslog is told once when it
// becomes held and once when it is usable again.
//
// Failures are also kept for callers that check once, at the end of a transaction: the first one
// stays until ClearFailure.
#include <sqlite3.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qv::sqlite {

enum class Access {
    Create,   // read and write, the file made when missing
    Existing, // read and write, the file must exist
    ReadOnly,
    // Read only, the file taken as one that nothing changes while it is open: a WAL database in a
    // folder this user cannot write, whose shared-memory file cannot be made.
    Immutable,
};

class Db {
public:
    Db() = default;
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // False when the file cannot be opened (Error says why). Opening reads nothing yet.
    bool Open(const std::string& path, Access access = Access::Create);
    // Finalises the statements and closes. A connection opened before a fork is left untouched in
    // the child (SQLite forbids using it there): it is only forgotten.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    // Opened in this process, before a fork that made the calling process.
    bool Inherited() const;
    const std::string& Path() const { return m_path; }
    // The file at Path() is still the one this connection has open (not deleted or replaced).
    bool StillAtPath() const;

    // Prepares the table of statements; Statement(i) is statements[i]. False when one of them
    // cannot be prepared (or the database is busy past the limit): then none is kept.
    bool Prepare(const std::vector<std::string>& statements);
    bool IsPrepared() const { return !m_statements.empty(); }
    // The prepared statement, reset and its bindings cleared; null for an unknown index.
    sqlite3_stmt* Statement(int index);

    // A statement used once, prepared under the busy policy (preparing reads the schema): SQLITE_OK
    // with *stmt, which the caller finalises, or the failure.
    int PrepareOnce(const std::string& sql, sqlite3_stmt** stmt);
    // sqlite3_step under the busy policy. Returns SQLITE_ROW, SQLITE_DONE or the failure.
    int Step(sqlite3_stmt* stmt);
    // Runs one or more statements without results under the busy policy: SQLITE_DONE or the
    // first failure.
    int Exec(const char* sql);
    // Exec, keeping a failure.
    bool Run(const char* sql);

    // Transactions: a read (deferred) or a write (immediate: other writers wait or fail under the
    // busy policy). Each returns the SQLite result (SQLITE_DONE on success).
    int Begin(bool write);
    int Commit();
    // Rolls back the open transaction, if any.
    void Rollback();
    bool InTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

    bool Failed() const { return m_failed; }
    // The kept failure was another connection holding the database, not damage.
    bool FailedBusy() const { return m_failed && m_failedBusy; }
    const std::string& Error() const { return m_error; }
    // Keeps what as the failure (unless one is kept already), with the last result's kind.
    void Fail(const std::string& what);
    void ClearFailure();
    // SQLite's text of the last result.
    std::string Message() const;

    // A call that meets a lock fails at once.
    bool Held() const { return m_hold != Hold::None; }
    sqlite3* Handle() const { return m_db; }
    sqlite3_int64 LastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
    int Changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

    static bool IsBusy(int rc);
    static bool IsSuccess(int rc) { return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE; }

private:
    // One call of the caller's (a step with its retries, an Exec, a Prepare): one wait limit.
    struct Call {
        explicit Call(Db& db) : owner(db) {
            if (owner.m_calls++ == 0)
                owner.m_waitSince.reset();
        }
        ~Call() { --owner.m_calls; }
        Db& owner;
    };

    // Held since a write, or a read, ran out of time.
    enum class Hold { None, Writes, All };

    static int OnBusy(void* self, int attempt);
    // One pause of the current call's wait; false when the call must give up.
    bool PauseWhileBusy();
    int PrepareInCall(const char* sql, unsigned flags, sqlite3_stmt** stmt, const char** tail);
    int StepInCall(sqlite3_stmt* stmt);
    // After a result of a statement that reads (or, writing, writes) the database.
    void Settle(int rc);
    void SetHold(Hold hold);

    sqlite3* m_db = nullptr;
    std::string m_path;
    unsigned m_generation = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::vector<sqlite3_stmt*> m_statements;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_beginWrite = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    // The current call's wait: since when, and how many pauses.
    std::optional<std::chrono::steady_clock::time_point> m_waitSince;
    int m_pauses = 0;
    int m_calls = 0;
    bool m_writing = false;   // the statement being prepared or stepped wants the write lock
    Hold m_hold = Hold::None; // kept across Close and Open: the lock belongs to the file's other user
    bool m_toldUsable = true;
    bool m_failed = false;
    bool m_failedBusy = false;
    std::string m_error;
};

} // namespace qv::sqlite
