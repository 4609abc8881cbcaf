/*
 * Carries out a remote power request: PowerRequestStep checks the permission, writes the log line
 * and calls ExecutePowerRequest, which turns the request word into exit flags and asks the system.
 * On the NT family the shutdown privilege is enabled first; on other platforms ExitWindowsForced
 * makes the call. Failures travel as the thread's last error, so a helper must leave that error
 * intact for LastErrorOrFailure.
 */
#include "monitor/remote/PowerRequest.h"

#include "monitor/remote/NetRasSettings.h"
#include "monitor/remote/RequestLog.h"
#include "platform/Handles.h"
#include "platform/Power.h"
#include "platform/Processes.h"
#include "platform/Version.h"

#include <strings.h>

#include <cstring>

namespace {

constexpr DWORD kUnknownAction = 0xFFFFFFFF;

// A failure whose call left no error code is still no success.
DWORD LastErrorOrFailure() {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : static_cast<DWORD>(ERROR_INVALID_FUNCTION);
}

// The file name after the last path separator ("\" as on the original system, "/" here).
const char* FileNameOf(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    return name;
}

} // namespace

int PowerRequestStep(DWORD dwPeerAddress, WORD wRequest, bool* pLogFailed) {
    if (pLogFailed)
        *pLogFailed = false;
    using namespace qv::remote;
    if (NetRasFlag(kNetRasReset) != 1)
        return 3;
    // A log that cannot be written is only reported through pLogFailed; the request still goes
    // ahead.
    if (NetRasFlag(kNetRasNoLog) != 1 && !WriteRequestLog(dwPeerAddress, wRequest) && pLogFailed)
        *pLogFailed = true;
    return ExecutePowerRequest(wRequest) == 0 ? 0 : 1;
}

DWORD ExecutePowerRequest(WORD wRequest) {
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionEx(&version))
        return LastErrorOrFailure();
    UINT flags = 0;
    // The low byte picks the action and the high byte only the force flag: 0x0102 is a forced
    // reboot, 0x0202 a plain one, since a high byte other than 1 is ignored.
    switch (wRequest & 0xFF) {
    case 1:
        flags = EWX_SHUTDOWN;
        break;
    case 2:
        flags = EWX_REBOOT;
        break;
    case 3:
        flags = EWX_LOGOFF;
        break;
    case 4:
        flags = EWX_POWEROFF;
        break;
    default:
        return kUnknownAction;
    }
    if ((wRequest >> 8) == 1)
        flags |= EWX_FORCE;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (!EnableShutdownPrivilege())
            return LastErrorOrFailure();
        return ExitWindowsEx(flags, 0) ? 0 : LastErrorOrFailure();
    }
    return ExitWindowsForced(flags) ? 0 : LastErrorOrFailure();
}

BOOL EnableShutdownPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return FALSE;
    TOKEN_PRIVILEGES privileges{};
    const BOOL found = LookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid);
    BOOL adjusted = FALSE;
    if (found) {
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        adjusted = AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    }
    // Saved before CloseHandle, which may change the last error that ExecutePowerRequest reads
    // when this returns FALSE.
    const DWORD error = GetLastError();
    CloseHandle(token);
    SetLastError(error);
    return adjusted;
}

BOOL ExitWindowsForced(UINT uFlags) {
    if (!(uFlags & EWX_FORCE))
        return ExitWindowsEx(uFlags, 0);
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return FALSE;
    PROCESSENTRY32 entry{};
    // Process32First fails unless dwSize holds the structure's size beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (::strcasecmp(FileNameOf(entry.szExeFile), "explorer.exe") != 0)
            continue;
        // A process that cannot be opened is passed over; the others are still ended and the exit
        // call is still made.
        if (const HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID)) {
            TerminateProcess(process, 1);
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
    return ExitWindowsEx(uFlags, 0);
}
