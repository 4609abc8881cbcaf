/*
 * Keeps a last error for each thread, and closes a handle by offering it to the token, mutex and
 * process closers in turn until one accepts it.
 */
#include "platform/Handles.h"

#include "platform/NamedMutex.h"
#include "platform/Power.h"
#include "platform/Processes.h"

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

} // namespace

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD dwErrCode) {
    t_lastError = dwErrCode;
}

BOOL CloseHandle(HANDLE hObject) {
    if (qv::CloseTokenHandle(hObject) || qv::CloseMutexHandle(hObject) || qv::CloseProcessHandle(hObject))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
