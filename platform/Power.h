#pragma once
// Shutting the system down: the process-token privilege calls and ExitWindowsEx.
//
// The process token holds "SeShutdownPrivilege", disabled until the process enables it with
// AdjustTokenPrivileges; ExitWindowsEx refuses to shut down, reboot or power off without it (a
// log-off needs no privilege). What ExitWindowsEx does is chosen by QV_POWER:
//   dry-run: the request is appended to power.log in the state folder as "<unix time ms>
//            ExitWindowsEx flags=<n> <what>[, force]", which keeps the last kPowerLogRequests
//            requests; nothing else happens;
//   systemd: systemctl poweroff / reboot, loginctl terminate-session of the caller's session for
//            a log-off;
//   commands: the system's poweroff / reboot (a machine without systemd); a log-off as systemd's;
//   unset or empty: the board's choice. The simulated board (the default) only records, so no
//            simulator ever powers off its host; a process on real hardware (SetPowerCarriedOut)
//            carries the requests out, through systemd where it runs, else with the commands.
// Any other value refuses every request. A command that cannot be started or fails is FALSE.
// QV_POWER_COMMANDS names a folder of stand-in commands (tests): the commands are taken from
// there only, never looked for on the PATH.
#include "platform/Handles.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

struct LUID {
    DWORD LowPart;
    LONG HighPart;
};

struct LUID_AND_ATTRIBUTES {
    LUID Luid;
    DWORD Attributes;
};

struct TOKEN_PRIVILEGES {
    DWORD PrivilegeCount;
    LUID_AND_ATTRIBUTES Privileges[1];
};

using PLUID = LUID*;
using PHANDLE = HANDLE*;
using PDWORD = DWORD*;
using PTOKEN_PRIVILEGES = TOKEN_PRIVILEGES*;

inline constexpr DWORD TOKEN_QUERY = 0x0008;
inline constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x0020;

inline constexpr DWORD SE_PRIVILEGE_ENABLED_BY_DEFAULT = 0x00000001;
inline constexpr DWORD SE_PRIVILEGE_ENABLED = 0x00000002;
inline constexpr DWORD SE_PRIVILEGE_REMOVED = 0x00000004;

inline constexpr const char* SE_SHUTDOWN_NAME = "SeShutdownPrivilege";

inline constexpr UINT EWX_LOGOFF = 0;
inline constexpr UINT EWX_SHUTDOWN = 0x00000001;
inline constexpr UINT EWX_REBOOT = 0x00000002;
inline constexpr UINT EWX_FORCE = 0x00000004;
inline constexpr UINT EWX_POWEROFF = 0x00000008;
inline constexpr UINT EWX_FORCEIFHUNG = 0x00000010;

// The calls below set the last error (Handles.h) when they fail; token handles are closed with
// CloseHandle.

// Pseudo handle of the calling process; it needs no closing.
HANDLE GetCurrentProcess();

// Opens the calling process's token. Only GetCurrentProcess() is accepted as the process.
BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);

// System null or empty (this computer); the name compares without regard to case. Only
// "SeShutdownPrivilege" is known; any other name fails with ERROR_NO_SUCH_PRIVILEGE.
BOOL LookupPrivilegeValue(LPCSTR lpSystemName, LPCSTR lpName, PLUID lpLuid);

// Needs a token opened with TOKEN_ADJUST_PRIVILEGES (and TOKEN_QUERY when PreviousState is asked
// for). A privilege is enabled when its attributes hold SE_PRIVILEGE_ENABLED, else disabled.
BOOL AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges, PTOKEN_PRIVILEGES NewState,
                           DWORD BufferLength, PTOKEN_PRIVILEGES PreviousState, PDWORD ReturnLength);

// uFlags: EWX_LOGOFF, EWX_SHUTDOWN, EWX_REBOOT or EWX_POWEROFF, optionally | EWX_FORCE or
// EWX_FORCEIFHUNG. FALSE when the privilege is not enabled (ERROR_PRIVILEGE_NOT_HELD; only on the
// NT family: the 95/98 family that QV_OSVERSION may select has no privileges), for unknown flag
// bits, when the request cannot be recorded (dry-run) or the command cannot be started or fails
// (systemd).
BOOL ExitWindowsEx(UINT uFlags, DWORD dwReserved);

namespace qv {

// Closes a token handle, or accepts the process pseudo handle; false for any other handle.
// CloseHandle hands token handles here.
bool CloseTokenHandle(HANDLE hObject);

// The requests power.log keeps.
inline constexpr std::size_t kPowerLogRequests = 1000;

enum class PowerBackend { DryRun, Systemd, Commands, Unknown };

// The process drives real hardware: a request with QV_POWER unset is carried out. The device
// libraries say so when the board description chooses the Linux backend.
void SetPowerCarriedOut(bool carriedOut);

// The backend a QV_POWER value selects. Null or empty (unset): DryRun unless carriedOut, then
// Systemd where systemdRuns, else Commands.
PowerBackend PowerBackendFor(const char* value, bool carriedOut = false, bool systemdRuns = false);

// systemd is the init system running now (its runtime folder is there).
bool SystemdRuns();

// What ExitWindowsEx writes to power.log after "flags=<n> ": "shutdown", "poweroff, force" ...
std::string DescribeExitFlags(UINT flags);

// The command the systemd backend runs for the flags (started without a shell).
std::vector<std::string> SystemdCommand(UINT flags);

// The command the commands backend runs: poweroff or reboot; a log-off as SystemdCommand's.
std::vector<std::string> SystemCommand(UINT flags);

// How long ExitWindowsEx waits for that command; past it the request counts as started.
inline constexpr std::chrono::milliseconds kPowerCommandWait{300};

// Runs the command without a shell and waits for its end at most wait: TRUE when it succeeded or
// is still running then (a late failure goes to syslog); FALSE with the last error
// ERROR_FILE_NOT_FOUND when it cannot be started, ERROR_ACCESS_DENIED when it failed.
BOOL RunPowerCommand(const std::vector<std::string>& args, std::chrono::milliseconds wait);

} // namespace qv
