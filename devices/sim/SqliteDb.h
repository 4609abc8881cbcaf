#pragma once
// A small SQLite connection for the board: statements are prepared once per connection and kept,
// so a driver call costs one or two steps and no parsing. Errors are sticky: the first failure
// is kept until ClearFailure, and the transaction that saw it is rolled back.
#include <cstdint>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace qv::sim {

class Db {
public:
    Db() = default;
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    bool Open(const std::string& path, int busyTimeoutMs);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Runs one or more statements without results (schema work, transaction control).
    bool Exec(const char* sql);
    // The statement for this text, prepared at first use. Pass string literals: the cache is
    // keyed by the text's address.
    sqlite3_stmt* Prepared(const char* sql);

    bool Failed() const { return m_failed; }
    void Fail(const std::string& what);
    void ClearFailure() {
        m_failed = false;
        m_busy = false;
    }
    // The kept failure was another connection holding the database, not damage.
    bool FailedBusy() const { return m_failed && m_busy; }
    const std::string& Error() const { return m_error; }
    std::string SqliteMessage() const;

private:
    sqlite3* m_db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> m_statements;
    bool m_failed = false;
    bool m_busy = false;
    std::string m_error;
};

// One use of a prepared statement: bind, step, read columns; reset when it goes out of scope.
class Query {
public:
    Query(Db& db, const char* sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, std::int64_t value);
    Query& Bind(int index, const std::string& text);
    Query& BindBlob(int index, const void* data, int size);

    bool Next(); // true while a row is ready; false at the end and on error (the Db keeps the error)
    bool Run();  // steps to the end; false on error

    int Int(int column) const;
    std::int64_t Int64(int column) const;
    std::string Text(int column) const;
    // Copies the blob into out, zero-filling when it is shorter than size.
    void Blob(int column, void* out, int size) const;

private:
    Db& m_db;
    sqlite3_stmt* m_stmt;
};

} // namespace qv::sim
