/*
 * Opens disk nodes and runs their ioctls, first on the process's own descriptor and then, for
 * SG_IO refused for lack of permission, through a helper process. The opener hands each node the
 * helper's path, and the node turns to ThroughHelper with the same sg_io_hdr_t the kernel would
 * have taken. That function names the command, spawns the helper, reads one fixed-size record from
 * a pipe and copies it into the header, so a caller handles both ways alike. Results are errno
 * values, with 0 meaning that the header holds the outcome.
 */
#include "AtaHelper.h"

#include "Report.h"

#include <fcntl.h>
#include <poll.h>
#include <scsi/sg.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace qv::hw {
namespace {

constexpr unsigned short kHostTimedOut = 0x03; // DID_TIME_OUT
// Added to the command's own timeout, so a helper whose drive uses up all its time can still
// report that: a 5000 ms command is waited for up to 7000 ms.
constexpr int kHelperSlackMs = 2000;

// Loops because a pipe may deliver the record in pieces. The timeout bounds each wait for data and
// starts again after every piece; end of file before size bytes counts as failure.
bool ReadAll(int fd, void* data, std::size_t size, int timeoutMs) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One command through the helper, as SG_IO would have answered it.
int ThroughHelper(const std::string& helper, const std::string& path, sg_io_hdr_t& io) {
    const std::optional<AtaCommand> command = AtaCommandOf(io.cmdp, io.cmd_len);
    if (!command)
        return EPERM; // the helper sends only the backend's own commands
    // Both ends close on exec, and the dup2 below leaves the helper just its standard output as
    // the write end.
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return errno;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string timeout = std::to_string(io.timeout);
    const char* argv[] = {helper.c_str(), path.c_str(), AtaCommandName(*command), timeout.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, helper.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
    // The parent must give up its write end here: while it stays open, the read below cannot see
    // end of file after the helper has gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // posix_spawn returns its error number instead of setting errno, hence strerror(spawned).
    if (spawned != 0) {
        ::close(out[0]);
        ReportOnce("the disk helper " + helper + " cannot be started: " + std::strerror(spawned));
        return EPERM;
    }
    AtaHelperRecord record;
    const bool answered =
        ReadAll(out[0], &record, sizeof record, static_cast<int>(io.timeout) + kHelperSlackMs);
    ::close(out[0]);
    if (!answered)
        ::kill(pid, SIGKILL); // our own child, by its id
    // Waiting also after a kill reaps the child, which would otherwise stay behind as a zombie.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!answered) {
        io.host_status = kHostTimedOut;
        return 0;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ReportOnce("the disk helper refused " + path + " " + AtaCommandName(*command));
        return EPERM;
    }
    if (record.error != 0)
        return record.error;
    io.status = record.status;
    io.host_status = record.hostStatus;
    io.driver_status = record.driverStatus;
    io.resid = record.resid;
    // The sense length is cut to the caller's buffer: 22 bytes for a buffer of 16 gives 16. The
    // copy below is bounded by the record's 32 bytes as well.
    io.sb_len_wr = std::min<unsigned char>(record.senseLength, io.mx_sb_len);
    if (io.sbp)
        std::memcpy(io.sbp, record.sense, std::min<std::size_t>(io.sb_len_wr, sizeof record.sense));
    if (io.dxferp && io.dxfer_len > 0)
        std::memcpy(io.dxferp, record.data, std::min<std::size_t>(io.dxfer_len, sizeof record.data));
    return 0;
}

// A disk node: SG_IO on the descriptor while the kernel allows it, through the helper once it
// refused (no descriptor at all when the node could not be opened).
class MachineDisk final : public DeviceNode {
public:
    MachineDisk(int fd, std::string path, std::string helper)
        : m_fd(fd), m_path(std::move(path)), m_helper(std::move(helper)) {}
    ~MachineDisk() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The node owns its descriptor; a copy would close it a second time.
    MachineDisk(const MachineDisk&) = delete;
    MachineDisk& operator=(const MachineDisk&) = delete;

    int Ioctl(unsigned long request, void* argument) override {
        if (m_fd >= 0) {
            int done;
            do
                done = ::ioctl(m_fd, request, argument);
            while (done < 0 && errno == EINTR);
            if (done == 0)
                return 0;
            // A permission error on SG_IO alone goes on to the helper; every other failure is the
            // caller's answer.
            if (request != SG_IO || (errno != EPERM && errno != EACCES))
                return errno;
        }
        // Reached with another request just when there is no descriptor, since the helper can
        // stand in for SG_IO and nothing else.
        if (request != SG_IO)
            return ENOTTY;
        return ThroughHelper(m_helper, m_path, *static_cast<sg_io_hdr_t*>(argument));
    }
    int Write(const void*, std::size_t) override { return EBADF; }

private:
    int m_fd;
    std::string m_path;
    std::string m_helper;
};

class MachineDiskOpener final : public DeviceOpener {
public:
    explicit MachineDiskOpener(std::string helper) : m_helper(std::move(helper)) {}
    std::unique_ptr<DeviceNode> Open(const std::string& path, int& error) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // A refusal for lack of rights still yields a node, with descriptor -1, whose SG_IO calls
        // go straight to the helper. Other errors, such as ENOENT, end the open.
        if (fd < 0 && errno != EACCES && errno != EPERM) {
            error = errno;
            return nullptr;
        }
        return std::make_unique<MachineDisk>(fd, path, m_helper);
    }

private:
    std::string m_helper;
};

} // namespace

std::unique_ptr<DeviceOpener> MakeMachineDiskOpener(std::string helperPath) {
    return std::make_unique<MachineDiskOpener>(std::move(helperPath));
}

std::string AtaHelperPath() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // If the link cannot be read, the folder is empty and both candidates become relative paths.
    const fs::path folder = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (const fs::path& p : {folder / "qv3820-ata", folder / "../lib/qv3820/qv3820-ata"})
        if (fs::exists(p, ec))
            return p.lexically_normal().string();
    // With neither file present the installed place is still returned, so a later failure to start
    // names a path: a program in /usr/bin gives /usr/lib/qv3820/qv3820-ata.
    return (folder / "../lib/qv3820/qv3820-ata").lexically_normal().string();
}

} // namespace qv::hw
