#pragma once
// A lock on a database file held by a connection of its own, as another process (a tool, a stuck
// writer) would hold it: a write transaction, which WAL readers read past, or an exclusive lock,
// which stops readers too.
#include <sqlite3.h>

#include <string>

namespace qv::test {

class StoreLock {
public:
    enum class Kind { Write, Exclusive };

    StoreLock(const std::string& path, Kind kind) {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            return;
        const char* sql = kind == Kind::Write
                              ? "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE"
                              : "PRAGMA journal_mode=WAL; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE";
        m_held = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreLock() {
        Release();
        sqlite3_close(m_db);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Held() const { return m_held; }
    // Ends the transaction and, for an exclusive lock, the connection, so the file is free.
    void Release() {
        if (m_held)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        m_held = false;
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

} // namespace qv::test
