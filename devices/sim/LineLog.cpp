/*
 * Loads a record file whole, splits it into entries and keeps the newest maxLines of them while
 * counting all.
 */
#include "LineLog.h"

#include <charconv>
#include <deque>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace qv::sim {
namespace {

// The whole file, never read through a symbolic link at its name or waiting on a named pipe.
std::string ReadWhole(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A file that cannot be opened reads as empty text, which gives no entries and a total of 0.
    if (fd < 0)
        return text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

} // namespace

std::vector<LogLine> ReadLineLog(const std::string& path, size_t maxLines, size_t* total) {
    std::istringstream in(ReadWhole(path));
    std::deque<LogLine> last;
    std::string line;
    size_t count = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines neither count towards the total nor push out an older entry.
        if (line.empty())
            continue;
        LogLine entry;
        const char* begin = line.data();
        const char* end = begin + line.size();
        auto [p, ec] = std::from_chars(begin, end, entry.unixMs);
        // The number must end at a blank or at the line's end: "1700 boot" gives time 1700 and
        // text "boot", but "12abc" is kept whole.
        if (ec == std::errc() && (p == end || *p == ' ')) {
            entry.text = std::string(p == end ? p : p + 1, end);
        } else {
            // For a line like "12abc" the parse has already stored 12, so the time is set back to
            // 0.
            entry.unixMs = 0;
            entry.text = line;
        }
        ++count;
        last.push_back(std::move(entry));
        if (last.size() > maxLines)
            last.pop_front();
    }
    if (total)
        *total = count;
    return {last.begin(), last.end()};
}

} // namespace qv::sim
