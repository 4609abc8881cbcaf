/*
 * Appends one check to the disk's log of the day as a single text, and reports separately whether
 * opening or writing failed.
 */
#include "monitor/SmartLogFile.h"

#include "monitor/SmartLogFormat.h"
#include "platform/StateDir.h"
#include "platform/WriteAll.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::monitor {
namespace {

// O_NONBLOCK: a FIFO planted at the name must not hold the writer until someone reads it.
constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

} // namespace

SmartLogResult AppendSmartLog(const SmartLogCheck& check) {
    const std::string path = SmartLogFileName(check.folder, check.local, check.disk);
    bool created = true;
    // O_EXCL makes the creation fail when the name exists, so success proves the file is new and
    // needs its model line.
    int fd = ::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0664);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(path.c_str(), kOpenFlags);
    }
    if (fd < 0)
        return SmartLogResult::NotOpened;
    struct stat st {};
    // The open descriptor is examined, not the path, so the file tested is the one written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SmartLogResult::NotOpened;
    }
    if (created)
        qv::ShareWithGroup(fd, check.folder);
    std::string text = created ? SmartLogModelLine(check.model.c_str()) : std::string();
    text += SmartLogCheckLines(check.local, check.table);
    const bool written = WriteAll(fd, text);
    // Closing can report a write error that came late, so its result counts too.
    const bool closed = ::close(fd) == 0;
    return written && closed ? SmartLogResult::Written : SmartLogResult::NotWritten;
}

} // namespace qv::monitor
