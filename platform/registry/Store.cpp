/*
 * Turns handles and names into row ids, and SQLite results into registry status codes. A path is
 * walked with one query per level. Where a query finds nothing, MissStatus asks whether the key
 * itself still exists, because a handle holds an id and can outlive its key.
 */
#include "platform/registry/Store.h"

#include "platform/registry/KeyPath.h"

namespace qv::reg {

LONG FindChild(Connection& conn, sqlite3_int64 parent, std::string_view foldedName, sqlite3_int64* id) {
    Query q(conn, Sql::FindChild);
    q.Bind(1, parent).Bind(2, foldedName);
    const int rc = q.Step();
    if (rc == SQLITE_ROW) {
        *id = q.Int64(0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : Connection::StatusOf(rc);
}

LONG FindBelow(Connection& conn, sqlite3_int64 base, const std::vector<std::string>& parts,
               sqlite3_int64* id) {
    sqlite3_int64 key = base;
    for (const std::string& part : parts) {
        // The id found at one level becomes the parent for the next. *id is written only after the
        // last level, so a failed walk leaves the caller's id unchanged.
        if (LONG status = FindChild(conn, key, FoldCase(part), &key); status != ERROR_SUCCESS)
            return status;
    }
    *id = key;
    return ERROR_SUCCESS;
}

LONG MissStatus(Connection& conn, sqlite3_int64 id, LONG miss) {
    Query q(conn, Sql::KeyAlive);
    q.Bind(1, id);
    const int rc = q.Step();
    if (rc == SQLITE_ROW)
        return miss;
    return rc == SQLITE_DONE ? ERROR_KEY_DELETED : Connection::StatusOf(rc);
}

LONG ResolveHandle(HKEY handle, REGSAM needed, OpenKey* key) {
    if (!FindHandle(handle, key))
        return ERROR_INVALID_HANDLE;
    // All bits of needed must be present; having some of them is not enough.
    return (key->access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG StepEnumeration(HKEY handle, REGSAM needed, Sql which, DWORD index, std::optional<Query>& row) {
    OpenKey key;
    if (LONG status = ResolveHandle(handle, needed, &key); status != ERROR_SUCCESS)
        return status;
    Connection& conn = Connection::ForThread();
    // ERROR_FILE_NOT_FOUND from Ready ends the enumeration as an empty key would, so callers'
    // loops stop normally.
    if (LONG status = conn.Ready(); status != ERROR_SUCCESS)
        return status == ERROR_FILE_NOT_FOUND ? ERROR_NO_MORE_ITEMS : status;
    row.emplace(conn, which);
    row->Bind(1, key.id).Bind(2, static_cast<sqlite3_int64>(index));
    const int rc = row->Step();
    if (rc == SQLITE_DONE)
        return MissStatus(conn, key.id, ERROR_NO_MORE_ITEMS);
    if (rc != SQLITE_ROW)
        return Connection::StatusOf(rc);
    return ERROR_SUCCESS;
}

} // namespace qv::reg
