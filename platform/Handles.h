#pragma once
// The calling thread's last error, and CloseHandle for every kind of kernel handle the platform
// hands out (process tokens from Power.h, mutexes from NamedMutex.h, process snapshots and
// processes from Processes.h).
#include "platform/WinTypes.h"

// Set by the platform's calls when they fail (and by AdjustTokenPrivileges on success, to
// ERROR_SUCCESS or ERROR_NOT_ALL_ASSIGNED).
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

// Closes a token, mutex, snapshot or process handle; the process pseudo handle needs
// no closing (TRUE). FALSE (ERROR_INVALID_HANDLE) for anything else.
BOOL CloseHandle(HANDLE hObject);
