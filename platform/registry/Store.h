#pragma once
// Steps shared by the registry calls: look-ups on this thread's connection and the write
// transaction of one call.
#include "platform/registry/Connection.h"
#include "platform/registry/KeyHandles.h"

#include <optional>
#include <string_view>
#include <vector>

namespace qv::reg {

// The key below base named by the levels of parts (as given; they are folded here), found level by
// level: ERROR_SUCCESS with *id, ERROR_FILE_NOT_FOUND, or the store's failure.
LONG FindBelow(Connection& conn, sqlite3_int64 base, const std::vector<std::string>& parts,
               sqlite3_int64* id);
// The child of parent with the folded name.
LONG FindChild(Connection& conn, sqlite3_int64 parent, std::string_view foldedName, sqlite3_int64* id);

// The status for "nothing found below an open key": ERROR_KEY_DELETED when the key itself is
// gone, else miss.
LONG MissStatus(Connection& conn, sqlite3_int64 id, LONG miss);

// The handle's key when it is known and has the right: ERROR_SUCCESS, ERROR_INVALID_HANDLE or
// ERROR_ACCESS_DENIED.
LONG ResolveHandle(HKEY handle, REGSAM needed, OpenKey* key);

// The entry at index of an enumeration of the key behind handle, answered from a whole-key read
// (KeyListing.h): ERROR_SUCCESS with *entry, ERROR_NO_MORE_ITEMS past the end, or the failure.
LONG EnumerationEntry(HKEY handle, REGSAM needed, ListingKind kind, DWORD index, ListedEntry* entry);

// The write transaction of one call; joins a RegistryWriteScope of the thread.
class WriteTxn {
public:
    explicit WriteTxn(Connection& conn) : m_conn(conn), m_status(conn.BeginWrite(false)) {}
    ~WriteTxn() {
        if (m_status == ERROR_SUCCESS && !m_done)
            m_conn.EndWrite(false, ERROR_REGISTRY_IO_FAILED);
    }
    WriteTxn(const WriteTxn&) = delete;
    WriteTxn& operator=(const WriteTxn&) = delete;

    LONG Status() const { return m_status; }
    // Commits when result is ERROR_SUCCESS, else undoes the call's writes; returns the outcome.
    LONG Finish(LONG result) {
        m_done = true;
        return m_conn.EndWrite(false, result);
    }

private:
    Connection& m_conn;
    LONG m_status;
    bool m_done = false;
};

} // namespace qv::reg
