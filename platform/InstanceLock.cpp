/*
 * Lets one holder at a time own a named lock, by an exclusive flock on a file that the object
 * keeps open until it is destroyed. The kernel drops the lock when the descriptor closes, also
 * after a crash, so a file left behind blocks nobody.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qv {

std::string MachineLockFolder() {
    const char* folder = std::getenv("QV_RUN_DIR");
    return folder && *folder ? std::string(folder) : std::string("/run/qv3820");
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::Result InstanceLock::Take(const std::string& folder, const std::string& name,
                                        std::string& problem) {
    if (m_fd >= 0)
        return Result::Taken;
    // The leading 2 is the set-group-ID bit: files made inside take the folder's group.
    if (::mkdir(folder.c_str(), 02775) != 0 && errno != EEXIST) {
        problem = "the folder " + folder + " cannot be made: " + std::strerror(errno);
        return Result::NotMade;
    }
    const std::string path = folder + "/" + name;
    // O_NONBLOCK keeps the open from hanging on a FIFO of that name, and O_NOFOLLOW refuses a
    // symbolic link.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0660);
    // flock needs no write access, so a read-only descriptor locks just as well.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | kFlags); // made by another member of the group
    if (fd < 0) {
        problem = path + " cannot be opened: " + std::strerror(errno);
        return Result::NotMade;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        problem = path + " is not a file";
        return Result::NotMade;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, as close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::Held;
        problem = path + " cannot be locked: " + std::strerror(error);
        return Result::NotMade;
    }
    m_fd = fd;
    return Result::Taken;
}

} // namespace qv
