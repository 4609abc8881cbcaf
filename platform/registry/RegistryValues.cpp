// Registry calls on values: query, set, delete, enumerate.
#include "platform/Registry.h"
#include "platform/RegistryLimits.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/Store.h"

#include <cstring>

using namespace qv::reg;

namespace {

// A null name and an empty one both stand for the key's unnamed value.
std::string_view NameOf(LPCSTR name) {
    return name ? std::string_view(name) : std::string_view();
}

// Copies data to the caller's buffer the registry way: size only when lpData is null,
// ERROR_MORE_DATA with the size needed when the buffer is too small.
LONG CopyData(std::string_view data, LPBYTE lpData, LPDWORD lpcbData) {
    // Callers refuse a buffer that comes without a size, so no buffer is left unfilled here.
    if (!lpcbData)
        return ERROR_SUCCESS;
    const DWORD size = static_cast<DWORD>(data.size());
    // With 4 bytes of data and a buffer of 2, *lpcbData becomes 4 and nothing is copied. A null
    // lpData skips this test and gets the size with ERROR_SUCCESS.
    if (lpData && *lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (lpData && size)
        std::memcpy(lpData, data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

} // namespace

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD /*lpReserved*/, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData) {
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    OpenKey key;
    if (LONG status = ResolveHandle(hKey, KEY_QUERY_VALUE, &key); status != ERROR_SUCCESS)
        return status;
    Connection& conn = Connection::ForThread();
    if (LONG status = conn.Ready(); status != ERROR_SUCCESS)
        return status;
    const std::string_view name = NameOf(lpValueName);
    ReadCache* cache = conn.Cache();
    if (const ReadCache::Value* known = cache ? cache->FindValue(key.id, name) : nullptr) {
        // A kept miss leaves the caller's type, size and buffer untouched.
        if (known->status != ERROR_SUCCESS)
            return known->status;
        if (lpType)
            *lpType = known->type;
        return CopyData(known->data, lpData, lpcbData);
    }
    Query q(conn, Sql::FindValue);
    q.Bind(1, key.id).Bind(2, FoldCase(name));
    const int rc = q.Step();
    if (rc == SQLITE_DONE) {
        // No row means that the value is missing or that the key itself is deleted, and MissStatus
        // tells which. Both answers are kept; a failure of the store is not, so the next call asks
        // again.
        const LONG status = MissStatus(conn, key.id, ERROR_FILE_NOT_FOUND);
        if (cache && (status == ERROR_FILE_NOT_FOUND || status == ERROR_KEY_DELETED))
            cache->KeepValue(key.id, name, {status, 0, {}});
        return status;
    }
    if (rc != SQLITE_ROW)
        return Connection::StatusOf(rc);
    const DWORD type = static_cast<DWORD>(q.Int64(0));
    if (lpType)
        *lpType = type;
    // Kept before the caller's buffer is checked, so a caller that asks for the size first and the
    // data next is answered from the cache the second time.
    if (cache)
        cache->KeepValue(key.id, name, {ERROR_SUCCESS, type, std::string(q.Blob(1))});
    return CopyData(q.Blob(1), lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                   DWORD cbData) {
    // A null lpData with length 0 is accepted and stores empty data.
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    if (!qv::ValueNameProblem(NameOf(lpValueName)).empty())
        return ERROR_INVALID_PARAMETER; // a name no settings file could carry
    OpenKey key;
    if (LONG status = ResolveHandle(hKey, KEY_SET_VALUE, &key); status != ERROR_SUCCESS)
        return status;
    Connection& conn = Connection::ForThread();
    if (conn.Ready() != ERROR_SUCCESS)
        return conn.WriteStatusWhenNotReady();
    WriteTxn txn(conn);
    if (txn.Status() != ERROR_SUCCESS)
        return txn.Status();
    LONG found = MissStatus(conn, key.id, ERROR_SUCCESS);
    // A deleted key is an answer for the caller, not a failure: the transaction ends normally with
    // nothing written, and found is returned at the end. Another status from MissStatus is a store
    // failure and goes to Finish.
    LONG failure = found == ERROR_KEY_DELETED ? ERROR_SUCCESS : found;
    if (found == ERROR_SUCCESS) {
        const std::string_view name = NameOf(lpValueName);
        Query q(conn, Sql::SetValue);
        // The folded name is the one look-ups and deletes go by; the name as spelled is stored as
        // well.
        q.Bind(1, key.id).Bind(2, FoldCase(name)).Bind(3, name).Bind(4, static_cast<sqlite3_int64>(dwType));
        q.BindBlob(5, lpData, cbData);
        const int rc = q.Step();
        if (rc != SQLITE_DONE)
            failure = Connection::StatusOf(rc);
    }
    const LONG status = txn.Finish(failure);
    return status != ERROR_SUCCESS ? status : found;
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
    OpenKey key;
    if (LONG status = ResolveHandle(hKey, KEY_SET_VALUE, &key); status != ERROR_SUCCESS)
        return status;
    Connection& conn = Connection::ForThread();
    // ERROR_FILE_NOT_FOUND is passed on unchanged, as it already says that there is no value to
    // delete; other states get the status meant for writes.
    if (LONG status = conn.Ready(); status != ERROR_SUCCESS)
        return status == ERROR_FILE_NOT_FOUND ? status : conn.WriteStatusWhenNotReady();
    WriteTxn txn(conn);
    if (txn.Status() != ERROR_SUCCESS)
        return txn.Status();
    LONG found = ERROR_SUCCESS;
    LONG failure = ERROR_SUCCESS;
    {
        Query q(conn, Sql::DeleteValue);
        q.Bind(1, key.id).Bind(2, FoldCase(NameOf(lpValueName)));
        const int rc = q.Step();
        // A delete that matches no row still ends in SQLITE_DONE; only a change count of 0 shows
        // it. The answer is then ERROR_FILE_NOT_FOUND, or ERROR_KEY_DELETED when the key is gone
        // too.
        if (rc != SQLITE_DONE)
            failure = Connection::StatusOf(rc);
        else if (conn.Changes() == 0)
            found = MissStatus(conn, key.id, ERROR_FILE_NOT_FOUND);
    }
    const LONG status = txn.Finish(failure);
    return status != ERROR_SUCCESS ? status : found;
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD /*lpReserved*/,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    ListedEntry entry;
    if (LONG status = EnumerationEntry(hKey, KEY_QUERY_VALUE, ListingKind::Values, dwIndex, &entry);
        status != ERROR_SUCCESS)
        return status;
    const std::string_view name = entry.name;
    const std::string_view data = entry.data;
    // Both buffers are checked before either is filled, so a caller told ERROR_MORE_DATA can
    // repeat the same index with nothing half written. The name's size must include room for the
    // terminator.
    if (name.size() + 1 > *lpcchValueName)
        return ERROR_MORE_DATA;
    // lpcbData cannot be null here, since a buffer without a size was refused at the start.
    if (lpData && *lpcbData < data.size()) {
        *lpcbData = static_cast<DWORD>(data.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpValueName, name.data(), name.size());
    lpValueName[name.size()] = '\0';
    *lpcchValueName = static_cast<DWORD>(name.size());
    if (lpType)
        *lpType = entry.type;
    // The size was checked above, so this copies the data or, with a null lpData, reports only its
    // size.
    return CopyData(data, lpData, lpcbData);
}
