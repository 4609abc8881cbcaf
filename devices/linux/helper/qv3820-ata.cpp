// qv3820-ata: sends one of the backend's ATA commands to a whole disk for the monitor
// (AtaHelper.h says why it exists and what it may do). It trusts nothing it is given: the device
// must be a block device below /dev that is no partition, the command one of the fixed names.
#include "devices/linux/AtaHelper.h"

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned kMaxTimeoutMs = 10000;

// Exit status 2 means the request was turned down and standard output stayed empty. Status 0 means
// a whole record was written, even one that carries an error; 1 means the record could not be
// written out.
int Refuse(const char* why) {
    std::fprintf(stderr, "qv3820-ata: %s\n", why);
    return 2;
}

// The kernel puts a "partition" file only in a partition's folder: with the usual numbers, 8:1
// (sda1) has one and 8:0 (sda) has none. The numbers come from the opened descriptor, so the
// answer is about the device that will get the command.
bool IsPartition(const struct stat& st) {
    const std::string file = "/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" +
                             std::to_string(minor(st.st_rdev)) + "/partition";
    return ::access(file.c_str(), F_OK) == 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace qv::hw;
    if (argc != 4)
        return Refuse("usage: qv3820-ata DEVICE COMMAND TIMEOUT_MS");
    char resolved[PATH_MAX];
    // Links and ".." are resolved before the prefix is compared: a link under /dev/disk/by-id
    // passes as the /dev/sda it leads to, while /dev/../etc/x becomes /etc/x and is refused.
    if (!::realpath(argv[1], resolved) || std::string(resolved).rfind("/dev/", 0) != 0)
        return Refuse("the device is not there below /dev");
    const std::optional<AtaCommand> command = AtaCommandNamed(argv[2]);
    if (!command)
        return Refuse("unknown command");
    char* end = nullptr;
    const unsigned long timeout = std::strtoul(argv[3], &end, 10);
    // Text after the digits ("500ms") is refused. An empty argument parses as 0, and a number too
    // large as ULONG_MAX, so the range test catches both.
    if (!end || *end != '\0' || timeout == 0 || timeout > kMaxTimeoutMs)
        return Refuse("the timeout is 1 to 10000 ms");

    AtaHelperRecord record;
    const int fd = ::open(resolved, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    if (fd < 0) {
        // A failed open is an answer, not a refusal: the errno travels to the caller in the
        // record.
        record.error = errno;
    } else if (::fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode) || IsPartition(st)) {
        ::close(fd);
        return Refuse("the device is not a whole disk");
    } else {
        const AtaRequest request = RequestFor(*command);
        Cdb cdb = PassThroughCdb(request);
        sg_io_hdr_t io{};
        io.interface_id = 'S';
        io.cmd_len = static_cast<unsigned char>(cdb.size());
        io.cmdp = cdb.data();
        io.mx_sb_len = sizeof record.sense;
        io.sbp = record.sense;
        io.timeout = static_cast<unsigned>(timeout);
        io.dxfer_direction = request.dataIn ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
        if (request.dataIn) {
            io.dxferp = record.data;
            io.dxfer_len = sizeof record.data;
        }
        int done;
        do
            done = ::ioctl(fd, SG_IO, &io);
        while (done < 0 && errno == EINTR);
        record.error = done < 0 ? errno : 0;
        record.status = io.status;
        record.senseLength = io.sb_len_wr;
        record.hostStatus = io.host_status;
        record.driverStatus = io.driver_status;
        record.resid = io.resid;
        ::close(fd);
    }
    const auto* bytes = reinterpret_cast<const char*>(&record);
    std::size_t written = 0;
    // A pipe may take only part of the record at a time, so the rest is sent from where the last
    // write stopped.
    while (written < sizeof record) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes + written, sizeof record - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 1;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}
