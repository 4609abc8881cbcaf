#pragma once
// Named mutexes, machine-wide: a lock file per name in the state folder (<name>.mutex), held with
// a shared flock by every open handle of every process. A name exists while some handle to it is
// open; the lock goes with the process that holds it (also when it crashes), and programs started
// from it do not inherit it. Ownership (bInitialOwner, ReleaseMutex) is kept within the process.
#include "platform/WinTypes.h"

#include <string>

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    void* lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

inline constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
inline constexpr DWORD MUTEX_ALL_ACCESS = 0x1F0001;

// Opens the mutex of that name, creating it when no handle to it is open anywhere; bInitialOwner
// counts only for a mutex this call created. Null when the lock file cannot be opened. A null name
// gives a mutex of this process only. Security attributes are ignored.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);

// A new handle when some handle to the name is open (in any process, this one included); else null.
HANDLE OpenMutex(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);

// TRUE when the calling thread owned the mutex (one level of ownership is given up); else FALSE.
BOOL ReleaseMutex(HANDLE hMutex);

namespace qv {

// Closes a mutex handle; FALSE when the handle is not an open mutex handle. CloseHandle hands
// mutex handles here.
BOOL CloseMutexHandle(HANDLE hMutex);

// The lock file that stands for a name: unsafe characters ('/', '\', control characters, a
// leading '.') become '_'.
std::string MutexLockFileName(const char* name);

} // namespace qv
