#pragma once
// The process snapshot of the original platform (its Toolhelp calls), open and terminate, over
// /proc. A process's executable file is what /proc/<pid>/exe names. Tests put a fake process
// table in place (SetProcessTableForTest), so no test ever ends a real process.
#include "platform/WinTypes.h"

#include <string>
#include <vector>

inline constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;
inline constexpr DWORD PROCESS_TERMINATE = 0x0001;
inline constexpr DWORD PROCESS_ALL_ACCESS = 0x001F0FFF;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

struct PROCESSENTRY32 {
    DWORD dwSize; // the caller sets sizeof(PROCESSENTRY32)
    DWORD cntUsage;
    DWORD th32ProcessID;
    std::uintptr_t th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    char szExeFile[260]; // the executable's full path, cut to 259 characters
};
using LPPROCESSENTRY32 = PROCESSENTRY32*;

// A snapshot of every process (dwFlags TH32CS_SNAPPROCESS); INVALID_HANDLE_VALUE on failure.
// Closed with CloseHandle.
HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID);
// The first and the next entry of a snapshot; FALSE (ERROR_NO_MORE_FILES) after the last.
BOOL Process32First(HANDLE hSnapshot, LPPROCESSENTRY32 lppe);
BOOL Process32Next(HANDLE hSnapshot, LPPROCESSENTRY32 lppe);
// A handle of the process for TerminateProcess; null when there is no such process. Closed with
// CloseHandle.
HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
// Ends the process at once (SIGKILL; Linux cannot hand it uExitCode).
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);

namespace qv {

struct ProcessInfo {
    DWORD pid;
    DWORD parentPid;
    std::string exePath;
};

// Where the calls above find the processes and how they end one.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    virtual bool List(std::vector<ProcessInfo>& out) = 0;
    virtual bool Terminate(DWORD pid, UINT exitCode) = 0;
};

// Tests: the table the calls use from now on; null returns to the system's.
void SetProcessTableForTest(ProcessTable* table);

// Closes a snapshot or process handle (CloseHandle); false for any other handle.
bool CloseProcessHandle(HANDLE handle);

} // namespace qv
