#pragma once
// A read or write transaction of a Db for the length of a scope: rolled back when the scope is
// left without a successful Commit.
#include "platform/sqlite/Db.h"

namespace qv::sqlite {

class Transaction {
public:
    enum class Kind { Read, Write };

    Transaction(Db& db, Kind kind) : m_db(db), m_rc(db.Begin(kind == Kind::Write)) {}
    ~Transaction() {
        if (!m_done && Began())
            m_db.Rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Began() const { return m_rc == SQLITE_DONE; }
    // SQLITE_DONE when begun: the result of BEGIN otherwise.
    int BeginResult() const { return m_rc; }
    // SQLITE_DONE when stored; otherwise the failure, and nothing is stored.
    int Commit() {
        m_done = true;
        if (!Began())
            return m_rc;
        const int rc = m_db.Commit();
        if (rc != SQLITE_DONE)
            m_db.Rollback();
        return rc;
    }

private:
    Db& m_db;
    int m_rc;
    bool m_done = false;
};

} // namespace qv::sqlite
