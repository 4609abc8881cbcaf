#pragma once
// One SQLite connection per thread to registry.db, with its prepared statements and the state of
// the thread's read and write scopes. A lock held by another connection is waited for under the
// store's busy policy (platform/sqlite/Db.h); a call that runs out of time fails as a damaged
// store does (ERROR_REGISTRY_IO_FAILED).
#include "platform/WinTypes.h"
#include "platform/registry/KeyListing.h"
#include "platform/registry/ReadCache.h"
#include "platform/sqlite/Query.h"
#include "platform/sqlite/WalStamp.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv::reg {

enum class Sql {
    FindChild,
    KeyAlive,
    InsertKey,
    FindValue,
    SetValue,
    DeleteValue,
    SubKeysOf,
    ValuesOf,
    SubKeyInfo,
    ValueInfo,
    HasSubKey,
    DeleteKeyValues,
    DeleteKey,
    DeleteTreeValues,
    DeleteTreeKeys,
    DataVersion,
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

    sqlite::Db& Database() { return m_db; }
    // The database for a statement: a read scope that answered from the cache without a transaction
    // (quiet) begins its transaction now, since the statement must read the scope's snapshot.
    sqlite::Db& ForStatement() {
        if (m_quiet)
            ResumeRead();
        return m_db;
    }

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
    // The answers of earlier reads, while a read scope holds a snapshot the store has proved
    // unchanged since they were read (ReadCache.h); null otherwise: ask the database.
    ReadCache* Cache() {
        return m_cacheUsable && (m_readOpen || m_quiet) && !m_writeOpen && m_writeDepth == 0 ? &m_cache
                                                                                             : nullptr;
    }

    // What proves the store unchanged between two calls (KeyListing.h): present while a read or
    // write transaction is open.
    std::optional<Stamp> CurrentStamp() const {
        if (!m_viewVersion || (!m_readOpen && !m_writeOpen && !m_quiet))
            return std::nullopt;
        return Stamp{*m_viewVersion, m_ownWrites};
    }
    KeyListings& Listings() { return m_listings; }
    // RegistrySnapshotToken: one number per (connection, stamp) while a read scope holds one.
    std::uint64_t SnapshotToken();

    sqlite3_int64 LastInsertId() const { return m_db.LastInsertId(); }
    int Changes() const { return m_db.Changes(); }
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
    // An outermost read scope without a transaction, when the WAL index's header shows that no
    // connection has committed since the transaction whose snapshot the cache holds began.
    bool BeginQuiet();
    // At the start of a read transaction: keeps the cache when nothing was committed since it was
    // filled, else drops it.
    void CheckCache();
    void DropCache();
    // PRAGMA data_version in the open transaction; as its first statement it also fixes the
    // snapshot of a read transaction.
    std::optional<sqlite3_int64> AskDataVersion();

    std::string m_path;
    std::string m_env;
    sqlite::Db m_db;
    void FollowFile();

    LONG m_notReady = ERROR_FILE_NOT_FOUND;
    bool m_removed = false; // the file went away while it was open
    std::chrono::steady_clock::time_point m_lastFollow{};
    int m_readDepth = 0;
    bool m_readOpen = false;  // a BEGIN of the read scope is in force
    int m_writeDepth = 0;     // depth of write scopes
    bool m_writeOpen = false; // a BEGIN IMMEDIATE is in force
    LONG m_writeFailure = ERROR_SUCCESS;
    ReadCache m_cache;
    std::optional<sqlite3_int64> m_cacheVersion; // data_version of the snapshots it was read in
    bool m_cacheUsable = false;                  // the open read transaction is one of them
    // The quiet read scopes (BeginQuiet): the WAL index's header read just before the read
    // transaction the cache was proved in took its snapshot (dropped with the cache); an idle
    // monitor's poll then costs the store no transaction and no system call.
    sqlite::WalStamp m_walStamp;
    std::optional<sqlite::WalStamp::Header> m_quietMark;
    bool m_quiet = false; // the open read scope answers from the cache without a transaction
    bool m_torn = false;  // a quiet scope's transaction began on a newer snapshot (ResumeRead)
    std::optional<sqlite3_int64> m_viewVersion; // data_version of the open transaction
    std::uint64_t m_ownWrites = 0;              // write transactions begun or ended here
    KeyListings m_listings;
    std::optional<Stamp> m_tokenStamp; // the stamp the last token was given for
    std::uint64_t m_token = 0;
};

// One use of a statement of the thread's connection; reset when it goes out of scope.
class Query : public sqlite::Query {
public:
    Query(Connection& conn, Sql which) : sqlite::Query(conn.ForStatement(), which) {}
};

} // namespace qv::reg
