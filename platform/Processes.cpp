/*
 * Lists processes from /proc and ends them with SIGKILL, behind handles that are plain heap
 * pointers. CreateToolhelp32Snapshot copies the whole list into a Snapshot, which Process32First
 * and Process32Next then walk through Fill without going back to /proc. Each handle given out is
 * recorded in g_snapshots or g_processes, and a handle is cast and dereferenced only after it has
 * been found there. One mutex guards both sets, the walk positions and the choice of table, so a
 * slow listing holds up the other calls. CloseProcessHandle is what frees the objects.
 */
#include "platform/Processes.h"

#include "platform/Handles.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// The processes of this machine.
class SystemProcessTable : public qv::ProcessTable {
public:
    bool List(std::vector<qv::ProcessInfo>& out) override {
        DIR* proc = ::opendir("/proc");
        if (!proc)
            return false;
        while (const dirent* e = ::readdir(proc)) {
            char* end = nullptr;
            const unsigned long pid = std::strtoul(e->d_name, &end, 10);
            // Only all-digit names are processes: "1234" is parsed to its end, while "self" stops
            // at its first letter and is skipped.
            if (*e->d_name == '\0' || *end != '\0')
                continue;
            qv::ProcessInfo info{static_cast<DWORD>(pid), ParentOf(e->d_name), ExeOf(e->d_name)};
            out.push_back(std::move(info));
        }
        ::closedir(proc);
        return true;
    }

    bool Terminate(DWORD pid, UINT) override { return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0; }

private:
    // The process's executable; empty where it cannot be read (another user's process).
    static std::string ExeOf(const char* pid) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/%s/exe", pid);
        char path[4096];
        const ssize_t n = ::readlink(link, path, sizeof path - 1);
        // readlink writes no terminating zero, so the string is built from the returned length; a
        // failure (-1) gives an empty path and the process is still listed.
        return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
    }

    static DWORD ParentOf(const char* pid) {
        char name[64];
        std::snprintf(name, sizeof name, "/proc/%s/stat", pid);
        FILE* f = std::fopen(name, "re");
        if (!f)
            return 0;
        // Zeroed and filled to at most 511 bytes, so the text stays terminated for strrchr and
        // sscanf.
        char text[512] = {};
        const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const char* close = std::strrchr(text, ')');
        // Parsing starts after the last ')': "42 (a) b) S 7" skips the state S and yields parent
        // 7. 0 stands for a parent that could not be read.
        unsigned long parent = 0;
        if (n > 0 && close && std::sscanf(close + 1, " %*c %lu", &parent) == 1)
            return static_cast<DWORD>(parent);
        return 0;
    }
};

struct Snapshot {
    std::vector<qv::ProcessInfo> entries;
    std::size_t next = 0;
};

struct Process {
    DWORD pid;
};

std::mutex g_mutex;
qv::ProcessTable* g_testTable = nullptr;
std::set<void*> g_snapshots;
std::set<void*> g_processes;

// Call with g_mutex held: g_testTable has no other protection.
qv::ProcessTable& Table() {
    static SystemProcessTable system;
    return g_testTable ? *g_testTable : system;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BOOL Fill(HANDLE hSnapshot, LPPROCESSENTRY32 lppe, bool first) {
    if (!lppe || lppe->dwSize != sizeof(PROCESSENTRY32))
        return Fail(ERROR_INVALID_PARAMETER);
    const std::lock_guard lock(g_mutex);
    if (!g_snapshots.count(hSnapshot))
        return Fail(ERROR_INVALID_HANDLE);
    auto* s = static_cast<Snapshot*>(hSnapshot);
    if (first)
        s->next = 0;
    // At the end next stays put, so further calls keep failing the same way until Process32First
    // rewinds it.
    if (s->next >= s->entries.size())
        return Fail(ERROR_NO_MORE_FILES);
    const qv::ProcessInfo& p = s->entries[s->next++];
    // Clears everything after dwSize, which leaves the unset fields 0 and terminates szExeFile: of
    // a 300-character path 259 are copied and the last byte stays zero.
    std::memset(reinterpret_cast<char*>(lppe) + sizeof lppe->dwSize, 0, sizeof *lppe - sizeof lppe->dwSize);
    lppe->th32ProcessID = p.pid;
    lppe->th32ParentProcessID = p.parentPid;
    lppe->cntThreads = 1;
    const std::size_t n = std::min(p.exePath.size(), sizeof lppe->szExeFile - 1);
    std::memcpy(lppe->szExeFile, p.exePath.data(), n);
    return TRUE;
}

} // namespace

HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD) {
    if (!(dwFlags & TH32CS_SNAPPROCESS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto* s = new Snapshot;
    const std::lock_guard lock(g_mutex);
    if (!Table().List(s->entries)) {
        delete s;
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Registered only once the listing has succeeded; a failed snapshot is deleted without its
    // pointer ever becoming a valid handle.
    g_snapshots.insert(s);
    return s;
}

BOOL Process32First(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) {
    return Fill(hSnapshot, lppe, true);
}

BOOL Process32Next(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) {
    return Fill(hSnapshot, lppe, false);
}

HANDLE OpenProcess(DWORD, BOOL, DWORD dwProcessId) {
    auto* p = new Process{dwProcessId};
    const std::lock_guard lock(g_mutex);
    g_processes.insert(p);
    return p;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    const std::lock_guard lock(g_mutex);
    if (!g_processes.count(hProcess))
        return Fail(ERROR_INVALID_HANDLE);
    return Table().Terminate(static_cast<Process*>(hProcess)->pid, uExitCode) ? TRUE
                                                                              : Fail(ERROR_ACCESS_DENIED);
}

namespace qv {

void SetProcessTableForTest(ProcessTable* table) {
    const std::lock_guard lock(g_mutex);
    // The table is borrowed and never deleted here, so it must outlive its use.
    g_testTable = table;
}

bool CloseProcessHandle(HANDLE handle) {
    const std::lock_guard lock(g_mutex);
    // The handle leaves its set before the object is freed, both under the lock, so no other call
    // can reach freed memory through it.
    if (g_snapshots.erase(handle)) {
        delete static_cast<Snapshot*>(handle);
        return true;
    }
    if (g_processes.erase(handle)) {
        delete static_cast<Process*>(handle);
        return true;
    }
    return false;
}

} // namespace qv
