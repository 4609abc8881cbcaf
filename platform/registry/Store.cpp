#include "platform/registry/Store.h"

namespace qv::reg {

LONG FindKey(Connection& conn, const std::string& path, sqlite3_int64* id) {
    Query q(conn, Sql::FindKey);
    q.Bind(1, path);
    const int rc = q.Step();
    if (rc == SQLITE_ROW) {
        *id = q.Int(0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : Connection::StatusOf(rc);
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
    return (key->access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

} // namespace qv::reg
