/*
 * Carries device access over to the POSIX calls: an opener turns a path into a node that owns the
 * file descriptor until it is destroyed, and failures come back as errno values.
 */
#include "DeviceNode.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace qv::hw {
namespace {

class PosixNode final : public DeviceNode {
public:
    explicit PosixNode(int fd) : m_fd(fd) {}
    ~PosixNode() override { ::close(m_fd); }
    // A copy would close the same descriptor a second time.
    PosixNode(const PosixNode&) = delete;
    PosixNode& operator=(const PosixNode&) = delete;

    int Ioctl(unsigned long request, void* argument) override {
        int done;
        do
            done = ::ioctl(m_fd, request, argument);
        while (done < 0 && errno == EINTR);
        return done < 0 ? errno : 0;
    }

    int Write(const void* data, std::size_t size) override {
        ssize_t n;
        do
            n = ::write(m_fd, data, size);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return errno;
        // A short write sets no errno, so it is reported as EIO.
        return n == static_cast<ssize_t>(size) ? 0 : EIO;
    }

private:
    int m_fd;
};

class PosixOpener final : public DeviceOpener {
public:
    explicit PosixOpener(int flags) : m_flags(flags) {}
    std::unique_ptr<DeviceNode> Open(const std::string& path, int& error) override {
        // O_CLOEXEC keeps the descriptor out of programs this process executes, where it would
        // hold the device open.
        const int fd = ::open(path.c_str(), m_flags | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return nullptr;
        }
        return std::make_unique<PosixNode>(fd);
    }

private:
    int m_flags;
};

} // namespace

std::unique_ptr<DeviceOpener> MakePosixOpener(int flags) {
    return std::make_unique<PosixOpener>(flags);
}

} // namespace qv::hw
