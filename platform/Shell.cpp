#include "platform/Shell.h"

#include "platform/ModulePath.h"
#include "platform/Worker.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <set>

extern char** environ;

namespace {

// The instance value of a successful start; callers only compare it with 32.
constexpr std::intptr_t kStarted = 42;

HINSTANCE Result(std::intptr_t value) {
    return reinterpret_cast<HINSTANCE>(value);
}

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The running program's folder (QV_PROGRAM_DIR replaces it).
std::string ProgramFolder() {
    const std::string exe = qv::ModuleFilePath();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool IsProgram(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Full path of the program, or "" when it is nowhere to be found.
std::string FindProgram(std::string file) {
    file = Slashes(file);
    if (file.size() > 4 && ::strcasecmp(file.c_str() + file.size() - 4, ".exe") == 0)
        file.resize(file.size() - 4);
    if (file.empty())
        return {};
    if (file.find('/') != std::string::npos)
        return IsProgram(file) ? file : std::string();
    std::vector<std::string> folders;
    if (std::string own = ProgramFolder(); !own.empty())
        folders.push_back(own);
    if (const char* path = std::getenv("PATH")) {
        std::string list = path;
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            folders.push_back(end > start ? list.substr(start, end - start) : ".");
            start = end + 1;
        }
    }
    for (const auto& folder : folders) {
        const std::string candidate = folder + "/" + file;
        if (IsProgram(candidate))
            return candidate;
    }
    return {};
}

// Collects the children's exit statuses so none lingers as a zombie: one job on a worker of its
// own looks for every child started and not yet ended. Only these children are waited for, so
// other code waiting for its own children is not disturbed. At exit the worker stops looking; the
// system collects what is left. Without a thread a child stays a zombie until this process ends,
// which is harmless.
struct Reaper {
    std::mutex mutex;
    std::set<pid_t> children;
    bool looking = false; // a job is queued or running
    qv::Worker worker;    // last: its job ends before the members above go

    void Reap() {
        auto pause = std::chrono::milliseconds(1);
        for (;;) {
            {
                const std::lock_guard lock(mutex);
                for (auto it = children.begin(); it != children.end();) {
                    pid_t got = 0;
                    while ((got = ::waitpid(*it, nullptr, WNOHANG)) < 0 && errno == EINTR) {
                    }
                    it = got == 0 ? std::next(it) : children.erase(it);
                }
                if (children.empty()) {
                    looking = false;
                    return;
                }
            }
            if (!worker.SleepUnlessStopping(pause))
                return;
            pause = std::min(pause * 2, std::chrono::milliseconds(100));
        }
    }
};

void ReapInBackground(pid_t pid) {
    static Reaper reaper;
    const std::lock_guard lock(reaper.mutex);
    reaper.children.insert(pid);
    if (!reaper.looking)
        reaper.looking = reaper.worker.Post([] { reaper.Reap(); });
}

// The program starts with no blocked signals and default handlers for those its starter may have
// changed (a monitor that ignores SIGPIPE must not pass that on).
bool InitAttributes(posix_spawnattr_t& attr) {
    if (::posix_spawnattr_init(&attr) != 0)
        return false;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&defaults, sig);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setsigdefault(&attr, &defaults);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    return true;
}

} // namespace

namespace qv {

std::vector<std::string> SplitShellParameters(const std::string& parameters) {
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false;
    bool haveArg = false; // "" is an argument of its own, even though it is empty
    for (char ch : parameters) {
        if (ch == '"') {
            inQuotes = !inQuotes;
            haveArg = true;
        } else if (!inQuotes && (ch == ' ' || ch == '\t')) {
            if (haveArg)
                args.push_back(current);
            current.clear();
            haveArg = false;
        } else {
            current += ch;
            haveArg = true;
        }
    }
    if (haveArg)
        args.push_back(current);
    return args;
}

} // namespace qv

HINSTANCE ShellExecute(HWND /*hwnd*/, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                       LPCSTR lpDirectory, int /*nShowCmd*/) {
    if (lpOperation && *lpOperation && ::strcasecmp(lpOperation, "open") != 0)
        return Result(SE_ERR_NOASSOC);
    if (!lpFile)
        return Result(SE_ERR_FNF);
    const std::string program = FindProgram(lpFile);
    if (program.empty())
        return Result(SE_ERR_FNF);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return Result(SE_ERR_OOM);
    if (lpDirectory && *lpDirectory) {
        const std::string folder = Slashes(lpDirectory);
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            ::posix_spawn_file_actions_destroy(&actions);
            return Result(SE_ERR_PNF);
        }
        ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }

    std::vector<std::string> args{program};
    if (lpParameters) {
        for (auto& a : qv::SplitShellParameters(lpParameters))
            args.push_back(std::move(a));
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    if (!InitAttributes(attr)) {
        ::posix_spawn_file_actions_destroy(&actions);
        return Result(SE_ERR_OOM);
    }
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    ::posix_spawnattr_destroy(&attr);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc == ENOENT)
        return Result(SE_ERR_FNF);
    if (rc == ENOMEM)
        return Result(SE_ERR_OOM);
    if (rc != 0)
        return Result(SE_ERR_ACCESSDENIED);
    ReapInBackground(pid);
    return Result(kStarted);
}
