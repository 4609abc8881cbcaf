/*
 * Turns key ids, names and handles into answers from the store, with SQLite's result codes
 * translated to registry statuses. Paths are resolved one level at a time through single-child
 * look-ups, and a miss can be checked against the key's own row to tell a deleted key from a
 * missing entry. Enumerations read a whole key at once and keep that list with the connection for
 * the next index.
 */
#include "platform/registry/Store.h"

#include "platform/Registry.h"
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
    // Walked in a local, so *id is untouched when a level is missing. Empty parts yield base
    // itself, without checking that it exists.
    sqlite3_int64 key = base;
    for (const std::string& part : parts) {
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
    // Every needed bit must be present, not just one of them.
    return (key->access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

namespace {

LONG ReadListing(Connection& conn, sqlite3_int64 key, ListingKind kind, std::vector<ListedEntry>* entries) {
    const bool values = kind == ListingKind::Values;
    Query q(conn, values ? Sql::ValuesOf : Sql::SubKeysOf);
    q.Bind(1, key);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
        ListedEntry& entry = entries->emplace_back();
        entry.name = q.Text(0);
        if (values) {
            entry.type = static_cast<DWORD>(q.Int64(1));
            entry.data = q.Blob(2);
        }
    }
    return rc == SQLITE_DONE ? ERROR_SUCCESS : Connection::StatusOf(rc);
}

} // namespace

LONG EnumerationEntry(HKEY handle, REGSAM needed, ListingKind kind, DWORD index, ListedEntry* entry) {
    OpenKey key;
    if (LONG status = ResolveHandle(handle, needed, &key); status != ERROR_SUCCESS)
        return status;
    Connection& conn = Connection::ForThread();
    // A call outside every scope gets a read transaction of its own, so the list it may answer
    // from is proved to hold (its stamp) in the snapshot it reads.
    RegistryReadScope call;
    // Without a store there is nothing to list, so the enumeration ends at once.
    if (LONG status = conn.Ready(); status != ERROR_SUCCESS)
        return status == ERROR_FILE_NOT_FOUND ? ERROR_NO_MORE_ITEMS : status;
    // Without a stamp a list cannot be proved current, so it is read for this call alone and not
    // kept.
    const std::optional<Stamp> stamp = conn.CurrentStamp();
    const std::vector<ListedEntry>* entries = stamp ? conn.Listings().Find(key.id, kind, *stamp) : nullptr;
    std::vector<ListedEntry> read;
    if (!entries) {
        if (LONG status = ReadListing(conn, key.id, kind, &read); status != ERROR_SUCCESS)
            return status;
        entries = stamp ? &conn.Listings().Keep(key.id, kind, *stamp, std::move(read)) : &read;
    }
    // entries may point into the list forgotten here, so it must not be used afterwards.
    if (index >= entries->size()) {
        conn.Listings().Forget(key.id, kind); // the enumeration is over
        return MissStatus(conn, key.id, ERROR_NO_MORE_ITEMS);
    }
    *entry = (*entries)[index];
    return ERROR_SUCCESS;
}

} // namespace qv::reg
