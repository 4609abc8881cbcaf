#pragma once
// One use of a prepared statement of a Db: bind, step, read columns. The statement is reset when
// the Query goes out of scope. Statements are named by the caller's enum:
//
//     enum class Sql { FindKey, ... };
//     Query q(db, Sql::FindKey);
//     q.Bind(1, path);
//     if (q.Next()) id = q.Int64(0);
#include "platform/sqlite/Db.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace qv::sqlite {

class Query {
public:
    Query(Db& db, int statement) : m_db(db), m_stmt(db.Statement(statement)) {}
    template <class Name>
    requires std::is_enum_v<Name> Query(Db& db, Name statement) : Query(db, static_cast<int>(statement)) {}
    ~Query() {
        if (m_stmt)
            sqlite3_reset(m_stmt);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, std::int64_t value);
    Query& Bind(int index, std::string_view text);
    // A null pointer or no bytes binds an empty blob, never NULL.
    Query& BindBlob(int index, const void* data, size_t size);

    // SQLITE_ROW, SQLITE_DONE or the failure, under the busy policy.
    int Step() { return m_db.Step(m_stmt); }
    // True while a row is ready; false at the end and on a failure, which the Db keeps.
    bool Next();
    // Steps to the end; false on a failure, which the Db keeps.
    bool Run();

    int Int(int column) const { return sqlite3_column_int(m_stmt, column); }
    std::int64_t Int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string_view Text(int column) const;
    std::string_view Blob(int column) const;
    // Copies the blob into out, zero-filling what it does not cover.
    void BlobInto(int column, void* out, size_t size) const;

private:
    Db& m_db;
    sqlite3_stmt* m_stmt;
};

} // namespace qv::sqlite
