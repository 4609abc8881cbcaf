#include "platform/BoundedLog.h"

#include "platform/StateDir.h"
#include "platform/WriteAll.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qv {
namespace {

constexpr int kAttempts = 5;

bool ReadAll(int fd, std::string& text) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// The start of the last keep lines of text (a last line without its end counts as a line).
std::size_t TailStart(const std::string& text, std::size_t keep) {
    std::size_t pos = text.size();
    if (pos > 0 && text[pos - 1] == '\n')
        --pos;
    for (std::size_t lines = 0; pos > 0; --pos)
        if (text[pos - 1] == '\n' && ++lines == keep)
            return pos;
    return 0;
}

std::size_t LineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The file's name still names the file the descriptor holds (another writer did not replace it
// while this one waited for the lock).
bool StillNamed(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

bool AppendToBoundedLog(const std::string& name, const std::string& line, std::size_t keep) {
    if (keep == 0)
        return false;
    const std::string path = StatePath(name);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = OpenStateFile(name, O_RDWR | O_CREAT | O_APPEND);
        if (fd < 0)
            return false;
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0 || !StillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        std::string text;
        if (!ReadAll(fd, text)) {
            ::close(fd);
            return false;
        }
        // A line left without its end (a full disk) is ended, not joined to the new one.
        const std::string end = !text.empty() && text.back() != '\n' ? "\n" : "";
        text += end;
        bool done = WriteAll(fd, end + line);
        text += line;
        if (done && LineCount(text) > keep + keep / 10) {
            const std::string next = name + ".new";
            const int out = OpenStateFile(next, O_WRONLY | O_CREAT | O_TRUNC);
            done = out >= 0 && WriteAll(out, text.substr(TailStart(text, keep)));
            if (out >= 0)
                done = ::close(out) == 0 && done;
            done = done && std::rename(StatePath(next).c_str(), path.c_str()) == 0;
            if (!done)
                std::remove(StatePath(next).c_str());
        }
        ::close(fd); // drops the lock
        return done;
    }
    return false;
}

} // namespace qv
