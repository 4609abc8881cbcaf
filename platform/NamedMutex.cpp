/*
 * Tells whether a name is in use by probing its lock file with flock. CreateMutex and OpenMutex
 * open the file anew for each named handle, try an exclusive lock to see whether another handle
 * holds the name, then keep a shared one. Within the process, g_names leads the handles of one
 * name to one Ownership, which ReleaseMutex counts down. g_lock guards the handle set, the name
 * map and the ownership; OwnershipOf and Register expect it to be held.
 */
#include "platform/NamedMutex.h"

#include "platform/StateDir.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// Ownership of one name within this process, shared by its handles.
struct Ownership {
    std::thread::id owner;
    int count = 0;
};

struct MutexHandle {
    int fd = -1; // holds LOCK_SH on the name's lock file; -1 for an unnamed mutex
    std::shared_ptr<Ownership> ownership;
};

std::mutex g_lock;
std::set<MutexHandle*> g_handles;
// Weak, so the ownership ends with the last handle in this process, and a name created again
// starts unowned.
std::map<std::string, std::weak_ptr<Ownership>> g_names;

int Flock(int fd, int op) {
    int rc;
    do
        rc = ::flock(fd, op);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// Another open file description holds the name when an exclusive lock cannot be had.
bool HeldElsewhere(int fd) {
    // On success the exclusive lock stays on fd; the callers turn it into a shared one or close
    // fd.
    if (Flock(fd, LOCK_EX | LOCK_NB) == 0)
        return false;
    return errno == EWOULDBLOCK;
}

std::shared_ptr<Ownership> OwnershipOf(const std::string& name) {
    std::shared_ptr<Ownership> shared = g_names[name].lock();
    if (!shared) {
        shared = std::make_shared<Ownership>();
        g_names[name] = shared;
    }
    return shared;
}

HANDLE Register(int fd, std::shared_ptr<Ownership> ownership) {
    auto* handle = new MutexHandle{fd, std::move(ownership)};
    g_handles.insert(handle);
    return handle;
}

} // namespace

namespace qv {

std::string MutexLockFileName(const char* name) {
    std::string file = name ? name : "";
    for (size_t i = 0; i < file.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(file[i]);
        // For example, .a/b gives _a_b.mutex; a dot further in stays.
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f || (i == 0 && c == '.'))
            file[i] = '_';
    }
    return file + ".mutex";
}

BOOL CloseMutexHandle(HANDLE hMutex) {
    std::lock_guard guard(g_lock);
    auto* handle = static_cast<MutexHandle*>(hMutex);
    // Looked up by address before any access, so a foreign or already closed handle is refused
    // without being read.
    if (!g_handles.erase(handle))
        return FALSE;
    if (handle->fd >= 0)
        ::close(handle->fd); // drops this handle's shared lock
    delete handle;
    return TRUE;
}

} // namespace qv

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES /*lpMutexAttributes*/, BOOL bInitialOwner, LPCSTR lpName) {
    std::lock_guard guard(g_lock);
    if (!lpName) {
        auto ownership = std::make_shared<Ownership>();
        if (bInitialOwner) {
            ownership->owner = std::this_thread::get_id();
            ownership->count = 1;
        }
        return Register(-1, std::move(ownership));
    }
    const std::string file = qv::MutexLockFileName(lpName);
    int fd = qv::OpenStateFile(file, O_RDWR | O_CREAT);
    if (fd < 0 && errno != ELOOP)
        fd = qv::OpenStateFile(file, O_RDONLY); // a lock file in a read-only folder
    if (fd < 0)
        return nullptr;
    // Probed before the shared lock is taken, because the answer decides whether bInitialOwner
    // counts.
    const bool existed = HeldElsewhere(fd);
    if (Flock(fd, LOCK_SH) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto ownership = OwnershipOf(lpName);
    if (bInitialOwner && !existed) {
        ownership->owner = std::this_thread::get_id();
        ownership->count = 1;
    }
    return Register(fd, std::move(ownership));
}

HANDLE OpenMutex(DWORD /*dwDesiredAccess*/, BOOL /*bInheritHandle*/, LPCSTR lpName) {
    if (!lpName)
        return nullptr;
    std::lock_guard guard(g_lock);
    const int fd = qv::OpenStateFile(qv::MutexLockFileName(lpName), O_RDONLY);
    if (fd < 0)
        return nullptr;
    // Closing a handle leaves the lock file behind, so a file that opens proves nothing; only a
    // lock held on it does.
    if (!HeldElsewhere(fd) || Flock(fd, LOCK_SH) != 0) {
        ::close(fd); // nobody holds the name: it does not exist
        return nullptr;
    }
    return Register(fd, OwnershipOf(lpName));
}

BOOL ReleaseMutex(HANDLE hMutex) {
    std::lock_guard guard(g_lock);
    auto* handle = static_cast<MutexHandle*>(hMutex);
    if (!g_handles.count(handle))
        return FALSE;
    // Shared by the handles of a name, so the owning thread may release through a handle other
    // than the one it created.
    Ownership& ownership = *handle->ownership;
    if (ownership.count == 0 || ownership.owner != std::this_thread::get_id())
        return FALSE;
    if (--ownership.count == 0)
        ownership.owner = std::thread::id();
    return TRUE;
}
