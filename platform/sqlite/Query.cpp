/*
 * Feeds values to a prepared statement and reads its rows, turning SQLite's step results into true
 * or false. Bind before the first step, and read columns only after a step that gave a row. Next
 * is false both at the end and on a failure, so a caller's loop must ask the Db which it was.
 */
#include "platform/sqlite/Query.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qv::sqlite {

Query& Query::Bind(int index, std::int64_t value) {
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Query& Query::Bind(int index, std::string_view text) {
    // A default string_view has a null pointer, which SQLite would bind as NULL; "" keeps it an
    // empty text.
    if (m_stmt)
        sqlite3_bind_text(m_stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    return *this;
}

Query& Query::BindBlob(int index, const void* data, size_t size) {
    if (m_stmt)
        sqlite3_bind_blob(m_stmt, index, size && data ? data : "", static_cast<int>(size), SQLITE_TRANSIENT);
    return *this;
}

bool Query::Next() {
    const int rc = Step();
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_db.Fail(m_stmt ? m_db.Message() : std::string("unknown statement"));
    return false;
}

bool Query::Run() {
    int rc;
    while ((rc = Step()) == SQLITE_ROW) {
    }
    if (rc == SQLITE_DONE)
        return true;
    m_db.Fail(m_stmt ? m_db.Message() : std::string("unknown statement"));
    return false;
}

std::string_view Query::Text(int column) const {
    // Fetched before its size, since a conversion to UTF-8 can change the byte count. The view is
    // good only until the next step or reset.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
                : std::string_view();
}

std::string_view Query::Blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return data ? std::string_view(data, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
                : std::string_view();
}

void Query::BlobInto(int column, void* out, size_t size) const {
    const std::string_view blob = Blob(column);
    // A 4-byte blob read into 16 bytes leaves 12 zeros; a longer one is cut to size.
    std::memset(out, 0, size);
    if (!blob.empty())
        std::memcpy(out, blob.data(), std::min(size, blob.size()));
}

} // namespace qv::sqlite
