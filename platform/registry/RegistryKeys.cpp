// Registry calls on keys: open, create, close, delete, enumerate, query info.
#include "platform/Registry.h"
#include "platform/RegistryLimits.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/Store.h"

#include <cstring>

using namespace qv::reg;

namespace {

// Inside a write transaction: the key below base named by parts, created where missing.
LONG CreatePath(Connection& conn, const OpenKey& base, const std::vector<std::string>& parts,
                sqlite3_int64* id, bool* created) {
    // A base handle can outlive its key; without this check the new levels would be inserted below
    // a key that is gone. Passing ERROR_SUCCESS as the miss turns MissStatus into a plain test
    // that the key is alive.
    LONG status = MissStatus(conn, base.id, ERROR_SUCCESS);
    if (status != ERROR_SUCCESS)
        return status;
    sqlite3_int64 parent = base.id;
    *created = false;
    // Walks down from base and inserts from the first missing level on. For a path of levels A, B,
    // C with only A present, A is found, B goes in below A and C below B, and created ends true.
    // Had another connection made all three since the caller looked, created stays false.
    for (const std::string& part : parts) {
        const std::string folded = FoldCase(part);
        sqlite3_int64 child = 0;
        status = FindChild(conn, parent, folded, &child);
        if (status == ERROR_FILE_NOT_FOUND) {
            Query insert(conn, Sql::InsertKey);
            // Look-ups go by the folded name; the spelling as given is stored beside it.
            insert.Bind(1, parent).Bind(2, part).Bind(3, folded);
            const int rc = insert.Step();
            if (rc != SQLITE_DONE)
                return Connection::StatusOf(rc);
            // Read right after the insert, since a later insert on this connection would replace
            // it; it becomes the parent of the next level.
            child = conn.LastInsertId();
            *created = true;
        } else if (status != ERROR_SUCCESS) {
            return status;
        }
        parent = child;
    }
    *id = parent;
    return ERROR_SUCCESS;
}

// A key that may be made below base: every new level a key name, the whole path at most the
// registry's depth below its root.
bool MayCreate(const OpenKey& base, const std::vector<std::string>& parts) {
    // Counts every level of the path, those that exist already too: a base at depth 2 and three
    // parts give 5, which must not exceed kMaxKeyDepth.
    if (base.depth + parts.size() > qv::kMaxKeyDepth)
        return false;
    for (const std::string& part : parts) {
        if (!qv::KeyPathProblem(part).empty())
            return false;
    }
    return true;
}

// Must run inside the caller's write transaction, so that a failure in the second statement also
// takes back the first. RegDeleteTree calls DeleteOne next for the key's own values and row.
LONG DeleteBelow(Connection& conn, const OpenKey& key) {
    for (Sql which : {Sql::DeleteTreeValues, Sql::DeleteTreeKeys}) {
        Query q(conn, which);
        q.Bind(1, key.id);
        const int rc = q.Step();
        if (rc != SQLITE_DONE)
            return Connection::StatusOf(rc);
    }
    return ERROR_SUCCESS;
}

// With keyToo false the loop stops before the key's row, so the key stays, emptied of its values.
// It needs the caller's write transaction, so that values and key go together or not at all.
LONG DeleteOne(Connection& conn, sqlite3_int64 id, bool keyToo) {
    for (Sql which : {Sql::DeleteKeyValues, Sql::DeleteKey}) {
        if (which == Sql::DeleteKey && !keyToo)
            break;
        Query q(conn, which);
        q.Bind(1, id);
        const int rc = q.Step();
        if (rc != SQLITE_DONE)
            return Connection::StatusOf(rc);
    }
    return ERROR_SUCCESS;
}

// The key lpSubKey below key, found level by level, or known from a read earlier in this snapshot.
LONG FindSubKey(OpenKey& key, LPCSTR lpSubKey) {
    // key already is the one behind the handle, so a null or empty path succeeds without asking
    // the store.
    if (!lpSubKey || !*lpSubKey)
        return ERROR_SUCCESS;
    Connection& conn = Connection::ForThread();
    if (LONG status = conn.Ready(); status != ERROR_SUCCESS)
        return status;
    ReadCache* cache = conn.Cache();
    // A kept answer may be a miss: its status is then ERROR_FILE_NOT_FOUND and its id still that
    // of the base, so callers must drop key whenever the status is not success.
    if (const ReadCache::Key* known = cache ? cache->FindKey(key.id, lpSubKey) : nullptr) {
        key.id = known->id;
        key.depth = known->depth;
        return known->status;
    }
    const auto parts = SplitKeyPath(lpSubKey);
    // FindBelow writes into key.id, and the cache entry must be filed under the key the search
    // started from.
    const sqlite3_int64 base = key.id;
    const LONG status = parts.empty() ? ERROR_SUCCESS : FindBelow(conn, base, parts, &key.id);
    key.depth += parts.size();
    // Only definite answers are kept. A busy or failing store says nothing about the key, and
    // keeping that status would repeat the failure after the store has recovered.
    if (cache && (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND))
        cache->KeepKey(base, lpSubKey, {status, key.id, key.depth});
    return status;
}

// Answers a request for the class with an empty string and length 0. A buffer whose size is 0 or
// not given is not written to.
void StoreClassEmpty(LPSTR lpClass, LPDWORD lpcchClass) {
    if (lpClass && lpcchClass && *lpcchClass > 0)
        lpClass[0] = '\0';
    if (lpcchClass)
        *lpcchClass = 0;
}

} // namespace

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired, PHKEY phkResult) {
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = 0;
    OpenKey key;
    if (!FindHandle(hKey, &key))
        return ERROR_INVALID_HANDLE;
    if (LONG status = FindSubKey(key, lpSubKey); status != ERROR_SUCCESS)
        return status;
    // The rights asked for are recorded here, not judged; ResolveHandle holds later calls to them.
    // A handle opened with KEY_QUERY_VALUE alone gets ERROR_ACCESS_DENIED from RegSetValueEx.
    key.access = samDesired;
    *phkResult = AddHandle(std::move(key));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD /*Reserved*/, LPSTR /*lpClass*/, DWORD /*dwOptions*/,
                    REGSAM samDesired, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, PHKEY phkResult,
                    LPDWORD lpdwDisposition) {
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = 0;
    OpenKey base;
    if (!FindHandle(hKey, &base))
        return ERROR_INVALID_HANDLE;
    const auto parts = SplitKeyPath(lpSubKey);
    OpenKey key{base.id, base.depth + parts.size(), samDesired};
    bool created = false;
    if (!parts.empty()) {
        Connection& conn = Connection::ForThread();
        if (conn.Ready() != ERROR_SUCCESS)
            return conn.WriteStatusWhenNotReady();
        // Looking before any write transaction lets an existing key be opened without waiting for
        // the write lock, and without KEY_CREATE_SUB_KEY, which is asked for only when a level is
        // missing.
        LONG status = FindBelow(conn, base.id, parts, &key.id);
        if (status == ERROR_FILE_NOT_FOUND) {
            if ((base.access & KEY_CREATE_SUB_KEY) == 0)
                return ERROR_ACCESS_DENIED;
            if (!MayCreate(base, parts))
                return ERROR_INVALID_PARAMETER;
            WriteTxn txn(conn);
            if (txn.Status() != ERROR_SUCCESS)
                return txn.Status();
            // CreatePath searches each level again, as another connection may have committed
            // between the look above and the start of the transaction. If it fails halfway, Finish
            // undoes the levels already inserted.
            status = txn.Finish(CreatePath(conn, base, parts, &key.id, &created));
        }
        if (status != ERROR_SUCCESS)
            return status;
    }
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = AddHandle(std::move(key));
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
    // The predefined roots are never removed, so they stay usable however often they are closed.
    if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    return RemoveHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
    OpenKey base;
    if (!FindHandle(hKey, &base))
        return ERROR_INVALID_HANDLE;
    const auto parts = SplitKeyPath(lpSubKey);
    // An empty path would name the handle's own key, which this call does not delete.
    if (parts.empty())
        return ERROR_INVALID_PARAMETER;
    Connection& conn = Connection::ForThread();
    if (LONG status = conn.Ready(); status != ERROR_SUCCESS)
        return status;
    sqlite3_int64 id = 0;
    // A missing key is answered here, before the write lock is taken.
    if (LONG status = FindBelow(conn, base.id, parts, &id); status != ERROR_SUCCESS)
        return status;
    WriteTxn txn(conn);
    if (txn.Status() != ERROR_SUCCESS)
        return txn.Status();
    LONG found = FindBelow(conn, base.id, parts, &id); // again, inside the transaction
    // found is the caller's answer; failure decides between commit and undo. For a key with
    // subkeys found becomes ERROR_ACCESS_DENIED while failure stays ERROR_SUCCESS, so the
    // transaction ends normally with nothing written.
    LONG failure = found == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : found;
    if (found == ERROR_SUCCESS) {
        Query children(conn, Sql::HasSubKey);
        children.Bind(1, id);
        const int rc = children.Step();
        if (rc == SQLITE_ROW)
            found = ERROR_ACCESS_DENIED; // a key with subkeys is not deleted
        else if (rc != SQLITE_DONE)
            failure = Connection::StatusOf(rc);
        else
            failure = DeleteOne(conn, id, true);
    }
    const LONG status = txn.Finish(failure);
    // A failed commit outranks found, which would otherwise report a delete that did not last.
    return status != ERROR_SUCCESS ? status : found;
}

// With a path, the key goes together with everything below it; without one, the key stays and
// loses only its contents.
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey) {
    OpenKey key;
    if (!FindHandle(hKey, &key))
        return ERROR_INVALID_HANDLE;
    const auto parts = SplitKeyPath(lpSubKey);
    Connection& conn = Connection::ForThread();
    if (LONG status = conn.Ready(); status != ERROR_SUCCESS)
        return status;
    WriteTxn txn(conn);
    if (txn.Status() != ERROR_SUCCESS)
        return txn.Status();
    // Without a path there is no search that would notice a deleted key, so its row is asked for
    // directly.
    LONG found =
        parts.empty() ? MissStatus(conn, key.id, ERROR_SUCCESS) : FindBelow(conn, key.id, parts, &key.id);
    LONG failure = ERROR_SUCCESS;
    if (found == ERROR_SUCCESS) {
        failure = DeleteBelow(conn, key);
        if (failure == ERROR_SUCCESS)
            failure = DeleteOne(conn, key.id, !parts.empty());
    } else if (found != ERROR_FILE_NOT_FOUND && found != ERROR_KEY_DELETED) {
        failure = found;
    }
    const LONG status = txn.Finish(failure);
    return status != ERROR_SUCCESS ? status : found;
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD /*lpReserved*/,
                  LPSTR lpClass, LPDWORD lpcchClass, void* /*lpftLastWriteTime*/) {
    if (!lpName || !lpcchName)
        return ERROR_INVALID_PARAMETER;
    ListedEntry entry;
    if (LONG status = EnumerationEntry(hKey, KEY_ENUMERATE_SUB_KEYS, ListingKind::SubKeys, dwIndex, &entry);
        status != ERROR_SUCCESS)
        return status;
    const std::string_view name = entry.name;
    // The size passed in counts the terminator, the size handed back does not: a name of 3
    // characters needs 4 and reports 3. When the buffer is too small, *lpcchName is left as it
    // was.
    if (name.size() + 1 > *lpcchName)
        return ERROR_MORE_DATA;
    std::memcpy(lpName, name.data(), name.size());
    lpName[name.size()] = '\0';
    *lpcchName = static_cast<DWORD>(name.size());
    StoreClassEmpty(lpClass, lpcchClass);
    return ERROR_SUCCESS;
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD /*lpReserved*/, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                     void* /*lpftLastWriteTime*/) {
    OpenKey key;
    if (LONG status = ResolveHandle(hKey, KEY_QUERY_VALUE, &key); status != ERROR_SUCCESS)
        return status;
    Connection& conn = Connection::ForThread();
    if (LONG status = conn.Ready(); status != ERROR_SUCCESS)
        return status;
    sqlite3_int64 subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
    {
        Query q(conn, Sql::SubKeyInfo);
        q.Bind(1, key.id);
        const int rc = q.Step();
        if (rc != SQLITE_ROW)
            return Connection::StatusOf(rc);
        subKeys = q.Int64(0);
        maxSubKey = q.Int64(1);
    }
    {
        Query q(conn, Sql::ValueInfo);
        q.Bind(1, key.id);
        const int rc = q.Step();
        if (rc != SQLITE_ROW)
            return Connection::StatusOf(rc);
        values = q.Int64(0);
        maxName = q.Int64(1);
        maxData = q.Int64(2);
    }
    // Two zero counts fit an empty key as well as a deleted one, so only then is a further query
    // spent on telling them apart.
    if (subKeys == 0 && values == 0) {
        if (LONG status = MissStatus(conn, key.id, ERROR_SUCCESS); status != ERROR_SUCCESS)
            return status;
    }
    // The caller's variables are written only from here on, after both queries have succeeded.
    StoreClassEmpty(lpClass, lpcchClass);
    auto put = [](LPDWORD out, sqlite3_int64 v) {
        if (out)
            *out = static_cast<DWORD>(v);
    };
    put(lpcSubKeys, subKeys);
    put(lpcbMaxSubKeyLen, maxSubKey);
    put(lpcbMaxClassLen, 0);
    put(lpcValues, values);
    put(lpcbMaxValueNameLen, maxName);
    put(lpcbMaxValueLen, maxData);
    put(lpcbSecurityDescriptor, 0);
    return ERROR_SUCCESS;
}
