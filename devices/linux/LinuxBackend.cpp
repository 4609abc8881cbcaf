/*
 * Turns a board description file into the means by which a LinuxBoard reaches the kernel. The path
 * comes from the environment or a default, the file is read whole under a size limit and then
 * parsed, and the parsed description decides between real devices and a record folder. A missing
 * file and a faulty one stay distinct results, and only the fault is reported.
 */
#include "LinuxBackend.h"

#include "AtaHelper.h"

#include "Report.h"
#include "platform/StateDir.h"
#include "record/RecordFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace qv::hw {
namespace {

constexpr std::size_t kMaxFileSize = 64 * 1024;

// Steady clock, so setting the system time cannot stretch or shorten an interval measured with it.
std::int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::string BoardFilePath() {
    const char* path = std::getenv("QV_BOARD_CONF");
    return path ? std::string(path) : std::string(kDefaultBoardFile);
}

LoadedDescription LoadBoardDescription(const std::string& path) {
    LoadedDescription out;
    if (path.empty()) {
        out.absent = true;
        return out;
    }
    // Not blocking: a FIFO or a terminal by that name would hold the program's start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only ENOENT counts as absent; a file without read permission, say, leaves both absent
        // false and board empty, which marks a fault.
        if (errno == ENOENT) {
            out.absent = true;
            return out;
        }
        ReportOnce(DescribeFault(path, {0, std::string("cannot be read: ") + std::strerror(errno)}));
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ReportOnce(DescribeFault(path, {0, "not a regular file"}));
        return out;
    }
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    // A file of exactly 65536 bytes passes; one byte more ends the loop above the limit and is
    // refused below.
    while (text.size() <= kMaxFileSize && (n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    // Saved before close, which may change errno.
    const int readError = n < 0 ? errno : 0;
    ::close(fd);
    if (readError != 0) {
        ReportOnce(DescribeFault(path, {0, std::string("cannot be read: ") + std::strerror(readError)}));
        return out;
    }
    if (text.size() > kMaxFileSize) {
        ReportOnce(DescribeFault(path, {0, "longer than " + std::to_string(kMaxFileSize) + " bytes"}));
        return out;
    }
    ParsedDescription parsed = ParseBoardDescription(text);
    if (!parsed.board)
        ReportOnce(DescribeFault(path, parsed.fault));
    out.board = std::move(parsed.board);
    return out;
}

BoardSeams SeamsFor(const BoardDescription& description) {
    BoardSeams seams;
    seams.sysfsRoot = description.sysfs;
    seams.nowMs = MonotonicMs;
    seams.devMemoryFile = qv::StatePath("devmem.bin");
    if (!description.record.empty()) {
        // Device names are followed inside the record folder, while sysfsRoot still comes from the
        // description.
        seams.devRoot = description.record + "/dev";
        seams.gpio = MakeFileGpioPort(description.record);
        seams.watchdogOpener = MakeRecordedWatchdogOpener(description.record);
        seams.diskOpener = MakeRecordedDiskOpener(description.record);
        return seams;
    }
    // LinuxBoard's constructor dereferences gpio, so both branches must set it.
    seams.gpio = MakeGpiodPort();
    seams.watchdogOpener = MakePosixOpener(O_WRONLY);
    seams.diskOpener = MakeMachineDiskOpener(AtaHelperPath());
    return seams;
}

} // namespace qv::hw
