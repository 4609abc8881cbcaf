/*
 * Maps handle numbers to open keys in one table shared by all threads, with a mutex held for each
 * table access. AddHandle issues a number, FindHandle resolves it and RemoveHandle retires it; the
 * two roots are answered without the table.
 */
#include "platform/registry/KeyHandles.h"

#include "platform/registry/Connection.h"

#include <mutex>
#include <unordered_map>

namespace qv::reg {
namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<HKEY, OpenKey> keys;
    HKEY next = 0x100;
};

Table& TheTable() {
    static Table* table = new Table; // never destroyed: handles may be closed during exit
    return *table;
}

} // namespace

HKEY AddHandle(OpenKey key) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    HKEY handle = table.next++;
    // The numbers below the predefined roots are ours; skip 0 and the roots on wrap-around.
    while (handle == 0 || handle >= HKEY_CURRENT_USER || table.keys.count(handle)) {
        // Past the range, counting restarts at 0x100; the loop then tests that number too, since a
        // key opened long ago may still hold it.
        if (handle >= HKEY_CURRENT_USER)
            table.next = 0x100;
        handle = table.next++;
    }
    table.keys.emplace(handle, std::move(key));
    return handle;
}

bool FindHandle(HKEY handle, OpenKey* key) {
    if (handle == HKEY_LOCAL_MACHINE || handle == HKEY_CURRENT_USER) {
        const bool machine = handle == HKEY_LOCAL_MACHINE;
        key->id = machine ? kLocalMachineId : kCurrentUserId;
        key->depth = 0;
        key->access = KEY_ALL_ACCESS;
        return true;
    }
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    // The entry is copied out under the lock, so the caller's copy outlives a removal by another
    // thread.
    const auto it = table.keys.find(handle);
    if (it == table.keys.end())
        return false;
    *key = it->second;
    return true;
}

bool RemoveHandle(HKEY handle) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    // False for a handle already removed, and for the roots, which have no entry.
    return table.keys.erase(handle) == 1;
}

} // namespace qv::reg
