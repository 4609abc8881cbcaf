#include "SysfsTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>

namespace qv::hw {

bool SysfsTree::Exists(const std::string& relative) const {
    struct stat st {};
    return ::stat(Path(relative).c_str(), &st) == 0;
}

std::optional<std::string> SysfsTree::ReadText(const std::string& relative) const {
    const int fd = ::open(Path(relative).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    char buffer[4096];
    ssize_t n;
    do
        n = ::read(fd, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    std::string text(buffer, static_cast<std::size_t>(n));
    if (const auto end = text.find('\n'); end != std::string::npos)
        text.resize(end);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
        text.pop_back();
    return text;
}

std::optional<long long> SysfsTree::ReadNumber(const std::string& relative) const {
    const std::optional<std::string> text = ReadText(relative);
    if (!text || text->empty())
        return std::nullopt;
    long long value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

bool SysfsTree::WriteText(const std::string& relative, const std::string& text) const {
    const int fd = ::open(Path(relative).c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ssize_t n;
    do
        n = ::write(fd, text.data(), text.size());
    while (n < 0 && errno == EINTR);
    const bool closed = ::close(fd) == 0;
    return n == static_cast<ssize_t>(text.size()) && closed;
}

std::vector<std::string> SysfsTree::List(const std::string& relative) const {
    std::vector<std::string> names;
    DIR* dir = ::opendir(Path(relative).c_str());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> SysfsTree::LinkText(const std::string& relative) const {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(Path(relative).c_str(), target, sizeof target - 1);
    if (n <= 0)
        return std::nullopt;
    return std::string(target, static_cast<std::size_t>(n));
}

std::optional<std::string> SysfsTree::LinkName(const std::string& relative) const {
    std::optional<std::string> text = LinkText(relative);
    if (!text)
        return std::nullopt;
    std::string link = std::move(*text);
    while (link.size() > 1 && link.back() == '/')
        link.pop_back();
    return link.substr(link.find_last_of('/') + 1);
}

} // namespace qv::hw
