#pragma once
// The process's table of open key handles. A handle names a key by its row id, so it keeps
// naming the same key however its path is spelled; the two roots are predefined handles that
// never need opening or closing. Handle numbers are not reused until they wrap around, so a stale
// copy of a closed handle is refused instead of reaching another key.
#include "platform/Registry.h"

#include <sqlite3.h>

#include <cstddef>

namespace qv::reg {

struct OpenKey {
    sqlite3_int64 id = 0;
    size_t depth = 0; // levels below its root: 2 for "HKEY_LOCAL_MACHINE\SOFTWARE\QV3820"
    REGSAM access = 0;
};

HKEY AddHandle(OpenKey key);
// False for an unknown handle. The roots give every right.
bool FindHandle(HKEY handle, OpenKey* key);
bool RemoveHandle(HKEY handle);

} // namespace qv::reg
