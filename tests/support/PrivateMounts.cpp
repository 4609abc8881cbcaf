/*
 * Gives the process a mount namespace of its own, once, and mounts small tmpfs file systems in it.
 * A SmallDisk enters the namespace first and mounts only when that worked; a failure of either
 * step leaves its reason in m_why, and the destructor unmounts only what was mounted. FillUp then
 * writes one file until no space is left.
 */
#include "tests/support/PrivateMounts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace qv::test {
namespace {

bool WriteFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

bool Enter(std::string* why) {
    // Read before unshare: in a new user namespace without a map both calls would give the
    // overflow id, while the maps below need the ids outside.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        // Not root: a user namespace in which this user is root (only while single-threaded).
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            *why = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return false;
        }
        // Without this the kernel refuses a gid_map written by an unprivileged process.
        WriteFile("/proc/self/setgroups", "deny");
        if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            *why = "the user namespace's identity map cannot be written";
            return false;
        }
    }
    // A new namespace takes over how its mounts propagate; where / is shared, a later tmpfs could
    // otherwise show up outside.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *why = std::string("the mounts cannot be made private: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

bool EnterPrivateMounts(std::string* why) {
    static std::string failure;
    // The static runs Enter once; later calls get the same answer and the same reason.
    static const bool entered = Enter(&failure);
    if (!entered)
        *why = failure;
    return entered;
}

SmallDisk::SmallDisk(const std::string& folder, int sizeKb) : m_folder(folder) {
    if (!EnterPrivateMounts(&m_why))
        return;
    const std::string options = "size=" + std::to_string(sizeKb) + "k,mode=0700";
    m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!m_mounted)
        m_why = "no tmpfs at " + folder + ": " + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

std::string FillUp(const std::string& folder) {
    const std::string path = folder + "/filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return path;
    char block[4096];
    std::memset(block, 0xA5, sizeof block);
    while (::write(fd, block, sizeof block) > 0) {
    }
    // The last part-block too, so not a byte is left.
    while (::write(fd, block, 1) > 0) {
    }
    ::close(fd);
    return path;
}

} // namespace qv::test
