#include "platform/Power.h"

#include "platform/BoundedLog.h"
#include "platform/SystemLog.h"
#include "platform/Version.h"
#include "platform/Worker.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The one privilege the system uses, with the identifier the original platform gives it.
constexpr LUID kShutdownLuid{19, 0};

// The process has one token; every token handle refers to it.
std::atomic<bool> g_shutdownEnabled{false};

struct Token {
    DWORD access;
};

std::mutex g_tokenMutex;
std::set<Token*>& Tokens() {
    static std::set<Token*> tokens;
    return tokens;
}

bool LookupToken(HANDLE handle, DWORD& access) {
    const std::lock_guard lock(g_tokenMutex);
    auto it = Tokens().find(static_cast<Token*>(handle));
    if (it == Tokens().end())
        return false;
    access = (*it)->access;
    return true;
}

HANDLE CurrentProcessPseudoHandle() {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BOOL RecordDryRun(UINT flags) {
    using namespace std::chrono;
    const long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::string line = std::to_string(ms) + " ExitWindowsEx flags=" + std::to_string(flags) + " " +
                             qv::DescribeExitFlags(flags) + "\n";
    return qv::AppendToBoundedLog("power.log", line, qv::kPowerLogRequests) ? TRUE
                                                                            : Fail(ERROR_ACCESS_DENIED);
}

bool IsNtFamily() {
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    return !GetVersionEx(&version) || version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::atomic<bool> g_carriedOut{false};

// The stand-in folder of QV_POWER_COMMANDS replaces the PATH: a test can never reach the real
// command, even when its stand-in is missing.
BOOL RunCommand(std::vector<std::string> args) {
    if (const char* folder = std::getenv("QV_POWER_COMMANDS"); folder && *folder)
        args[0] = std::string(folder) + "/" + args[0];
    return qv::RunPowerCommand(args, qv::kPowerCommandWait);
}

} // namespace

HANDLE GetCurrentProcess() {
    return CurrentProcessPseudoHandle();
}

BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
    if (!TokenHandle)
        return Fail(ERROR_INVALID_PARAMETER);
    if (ProcessHandle != CurrentProcessPseudoHandle())
        return Fail(ERROR_INVALID_HANDLE);
    auto* token = new Token{DesiredAccess};
    {
        const std::lock_guard lock(g_tokenMutex);
        Tokens().insert(token);
    }
    *TokenHandle = token;
    return TRUE;
}

BOOL LookupPrivilegeValue(LPCSTR lpSystemName, LPCSTR lpName, PLUID lpLuid) {
    if (!lpName || !lpLuid)
        return Fail(ERROR_INVALID_PARAMETER);
    if (lpSystemName && *lpSystemName)
        return Fail(ERROR_INVALID_PARAMETER); // other computers are not reachable here
    if (::strcasecmp(lpName, SE_SHUTDOWN_NAME) != 0)
        return Fail(ERROR_NO_SUCH_PRIVILEGE);
    *lpLuid = kShutdownLuid;
    return TRUE;
}

BOOL AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges, PTOKEN_PRIVILEGES NewState,
                           DWORD BufferLength, PTOKEN_PRIVILEGES PreviousState, PDWORD ReturnLength) {
    DWORD access = 0;
    if (!LookupToken(TokenHandle, access))
        return Fail(ERROR_INVALID_HANDLE);
    if (!(access & TOKEN_ADJUST_PRIVILEGES) || (PreviousState && !(access & TOKEN_QUERY)))
        return Fail(ERROR_ACCESS_DENIED);
    if (!DisableAllPrivileges && !NewState)
        return Fail(ERROR_INVALID_PARAMETER);

    const bool before = g_shutdownEnabled.load();
    if (PreviousState) {
        if (BufferLength < sizeof(TOKEN_PRIVILEGES)) {
            if (ReturnLength)
                *ReturnLength = sizeof(TOKEN_PRIVILEGES);
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        }
    }

    bool after = before;
    bool allAssigned = true;
    if (DisableAllPrivileges) {
        after = false;
    } else {
        for (DWORD i = 0; i < NewState->PrivilegeCount; ++i) {
            const LUID_AND_ATTRIBUTES& p = NewState->Privileges[i];
            if (p.Luid.LowPart != kShutdownLuid.LowPart || p.Luid.HighPart != kShutdownLuid.HighPart) {
                allAssigned = false; // the token does not hold it
                continue;
            }
            after = (p.Attributes & SE_PRIVILEGE_ENABLED) != 0;
        }
    }
    g_shutdownEnabled.store(after);

    if (PreviousState) {
        // Only a privilege that changed is reported, as the original does.
        PreviousState->PrivilegeCount = before != after ? 1 : 0;
        PreviousState->Privileges[0].Luid = kShutdownLuid;
        PreviousState->Privileges[0].Attributes = before ? SE_PRIVILEGE_ENABLED : 0;
        if (ReturnLength)
            *ReturnLength = sizeof(TOKEN_PRIVILEGES);
    }
    SetLastError(allAssigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
    return TRUE;
}

BOOL ExitWindowsEx(UINT uFlags, DWORD /*dwReserved*/) {
    constexpr UINT kKnown = EWX_SHUTDOWN | EWX_REBOOT | EWX_FORCE | EWX_POWEROFF | EWX_FORCEIFHUNG;
    if (uFlags & ~kKnown)
        return Fail(ERROR_INVALID_PARAMETER);
    const bool logoff = (uFlags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF)) == 0;
    // The 95/98 family has no privileges: there anybody may shut down.
    if (!logoff && IsNtFamily() && !g_shutdownEnabled.load())
        return Fail(ERROR_PRIVILEGE_NOT_HELD);

    const char* backend = std::getenv("QV_POWER");
    switch (qv::PowerBackendFor(backend, g_carriedOut.load(), qv::SystemdRuns())) {
    case qv::PowerBackend::DryRun:
        return RecordDryRun(uFlags);
    case qv::PowerBackend::Systemd:
        return RunCommand(qv::SystemdCommand(uFlags));
    case qv::PowerBackend::Commands:
        return RunCommand(qv::SystemCommand(uFlags));
    case qv::PowerBackend::Unknown:
        break;
    }
    std::fprintf(stderr, "QV_POWER=%s is not known (dry-run, systemd or commands); the request is refused\n",
                 backend);
    return Fail(ERROR_INVALID_FUNCTION);
}

namespace qv {

bool CloseTokenHandle(HANDLE hObject) {
    if (hObject == CurrentProcessPseudoHandle())
        return true; // closing the pseudo handle does nothing, as on the original platform
    const std::lock_guard lock(g_tokenMutex);
    auto it = Tokens().find(static_cast<Token*>(hObject));
    if (it == Tokens().end())
        return false;
    delete *it;
    Tokens().erase(it);
    return true;
}

void SetPowerCarriedOut(bool carriedOut) {
    g_carriedOut = carriedOut;
}

PowerBackend PowerBackendFor(const char* value, bool carriedOut, bool systemdRuns) {
    if (!value || !*value) {
        if (!carriedOut)
            return PowerBackend::DryRun;
        return systemdRuns ? PowerBackend::Systemd : PowerBackend::Commands;
    }
    if (std::strcmp(value, "dry-run") == 0)
        return PowerBackend::DryRun;
    if (std::strcmp(value, "systemd") == 0)
        return PowerBackend::Systemd;
    if (std::strcmp(value, "commands") == 0)
        return PowerBackend::Commands;
    return PowerBackend::Unknown;
}

bool SystemdRuns() {
    struct stat st {};
    return ::lstat("/run/systemd/system", &st) == 0 && S_ISDIR(st.st_mode);
}

// The command's end is awaited on a worker of its own, so a command that hangs (a login manager
// that does not answer) holds the caller, the window thread, for at most wait; its late end is
// then told to syslog when it failed.
BOOL RunPowerCommand(const std::vector<std::string>& args, std::chrono::milliseconds wait) {
    if (args.empty())
        return Fail(ERROR_INVALID_PARAMETER);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return Fail(ERROR_FILE_NOT_FOUND);
    // One worker for the process's power commands; it ends, and is joined, at exit.
    static qv::Worker waiter;
    const std::string name = args[0];
    const auto ended = waiter.Call<DWORD>(
        [pid] {
            int status = 0;
            if (!qv::WaitForChild(waiter, pid, &status))
                return static_cast<DWORD>(ERROR_INVALID_FUNCTION);
            return static_cast<DWORD>((!WIFEXITED(status) || WEXITSTATUS(status)) ? ERROR_ACCESS_DENIED
                                                                                  : ERROR_SUCCESS);
        },
        wait,
        [name](DWORD error) {
            if (error != ERROR_SUCCESS && !waiter.Stopping())
                SystemLog(kLogError, program_invocation_short_name,
                          "the power request's " + name + " failed after it was left running");
        });
    if (!ended) {
        SystemLog(kLogWarning, program_invocation_short_name,
                  "the power request's " + name + " has not ended after " + std::to_string(wait.count()) +
                      " ms; it is left running");
        return TRUE; // started: systemctl returns once the job is queued, so a slow one is not refused
    }
    return *ended == ERROR_SUCCESS ? TRUE : Fail(*ended);
}

std::string DescribeExitFlags(UINT flags) {
    std::string what = (flags & EWX_REBOOT)     ? "reboot"
                       : (flags & EWX_POWEROFF) ? "poweroff"
                       : (flags & EWX_SHUTDOWN) ? "shutdown"
                                                : "logoff";
    if (flags & EWX_FORCE)
        what += ", force";
    if (flags & EWX_FORCEIFHUNG)
        what += ", force if hung";
    return what;
}

std::vector<std::string> SystemdCommand(UINT flags) {
    if (flags & (EWX_REBOOT | EWX_POWEROFF | EWX_SHUTDOWN)) {
        // A shutdown switches the machine off too, as the original's does on current hardware.
        std::vector<std::string> args{"systemctl", "--no-ask-password",
                                      (flags & EWX_REBOOT) ? "reboot" : "poweroff"};
        // Forced: applications holding inhibitor locks are not asked; services still stop in order.
        if (flags & (EWX_FORCE | EWX_FORCEIFHUNG))
            args.push_back("--ignore-inhibitors");
        return args;
    }
    // An empty session name is the session of the caller (loginctl runs in the monitor's session).
    return {"loginctl", "--no-ask-password", "terminate-session", ""};
}

std::vector<std::string> SystemCommand(UINT flags) {
    if (flags & EWX_REBOOT)
        return {"reboot"};
    if (flags & (EWX_POWEROFF | EWX_SHUTDOWN))
        return {"poweroff"};
    return SystemdCommand(flags);
}

} // namespace qv
