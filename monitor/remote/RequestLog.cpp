#include "monitor/remote/RequestLog.h"

#include "platform/ModulePath.h"
#include "platform/Sockets.h"
#include "platform/StateDir.h"
#include "platform/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv::remote {
namespace {

const char* ActionName(WORD wRequest) {
    switch (wRequest & 0xFF) {
    case 1:
        return "SHUTDOWN";
    case 2:
        return "REBOOT";
    case 3:
        return "LOGOFF";
    case 4:
        return "POWEROFF";
    default:
        return "???";
    }
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// The old log, opened for reading: the folder is the operators' group's and the monitor may run
// as root, so a link at the name is not followed (what it names would be copied into the log)
// and a FIFO is not waited for (the window thread would hang). Null with errno ENOENT when there
// is no log yet; null otherwise when the name holds anything but a plain file.
FILE* OpenOldLog(const std::string& path, mode_t& mode) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    mode = st.st_mode & 0777;
    FILE* old = ::fdopen(fd, "r");
    if (!old)
        ::close(fd);
    return old;
}

// The text of the new log: the line, then up to 99 old lines that are not empty; mode is the old
// log's.
bool NewContents(const std::string& path, const std::string& line, std::string& text, mode_t& mode) {
    text = line + "\n";
    FILE* old = OpenOldLog(path, mode);
    if (!old)
        return errno == ENOENT; // no log yet: nothing to keep
    char* buffer = nullptr;
    std::size_t size = 0;
    for (int kept = 1; kept < kRequestLogLines; ++kept) {
        ssize_t n = ::getline(&buffer, &size, old);
        if (n < 0)
            break;
        while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r'))
            --n;
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n)).push_back('\n');
    }
    const bool readError = std::ferror(old) != 0;
    std::free(buffer);
    std::fclose(old);
    return !readError;
}

} // namespace

std::string RequestLogLine(const std::tm& localTime, DWORD dwAddress, WORD wRequest) {
    char when[32];
    std::strftime(when, sizeof when, "%Y/%m/%d  %H:%M", &localTime);
    in_addr address{};
    address.s_addr = dwAddress;
    char from[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, from, sizeof from);
    const char* force = (wRequest >> 8) == 1 ? "FORCE " : "";
    return std::string(when) + "  from:" + from + "  request:" + force + ActionName(wRequest);
}

std::string RequestLogPath() {
    const std::string folder = qv::ProgramDataFolder();
    if (folder.empty())
        return {};
    return (folder == "/" ? "" : folder) + "/REQUEST.LOG";
}

bool PrependRequestLogLine(const std::string& path, const std::string& line) {
    std::string text;
    // The old log's mode, or that of a new file in its folder.
    mode_t mode = qv::NewFileMode(FolderOf(path));
    if (!NewContents(path, line, text, mode))
        return false;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool done = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    done = ::close(fd) == 0 && done;
    done = done && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!done) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    if (const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace qv::remote

bool WriteRequestLog(DWORD dwAddress, WORD wRequest) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local))
        return false;
    const std::string path = qv::remote::RequestLogPath();
    return !path.empty() &&
           qv::remote::PrependRequestLogLine(path, qv::remote::RequestLogLine(local, dwAddress, wRequest));
}
