#include "SysfsTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>

namespace qv::hw {

void SysfsTree::EndPoll() const {
    if (m_pollDepth > 0 && --m_pollDepth == 0)
        ForgetPoll();
}

void SysfsTree::ForgetPoll() const {
    m_texts.clear();
    m_exists.clear();
    m_lists.clear();
    m_links.clear();
}

namespace {

constexpr std::size_t kMaxKept = 256;

// Inside a poll, what was asked of a path before, else asked now (and kept while the poll lasts).
template <class Map, class Ask>
auto OncePerPoll(int depth, Map& map, const std::string& relative, Ask ask) -> typename Map::mapped_type {
    if (depth == 0)
        return ask();
    if (const auto it = map.find(relative); it != map.end())
        return it->second;
    return map.emplace(relative, ask()).first->second;
}

} // namespace

bool SysfsTree::Exists(const std::string& relative) const {
    return OncePerPoll(m_pollDepth, m_exists, relative, [&] {
        struct stat st {};
        return ::stat(Path(relative).c_str(), &st) == 0;
    });
}

SysfsTree::~SysfsTree() {
    for (const auto& [path, fd] : m_descriptors)
        ::close(fd);
}

int SysfsTree::KeptDescriptor(const std::string& relative) const {
    if (const auto it = m_descriptors.find(relative); it != m_descriptors.end()) {
        struct stat st {};
        if (::fstat(it->second, &st) == 0 && st.st_nlink > 0)
            return it->second;
        Drop(relative); // removed or replaced: the name may lead to another file now
    }
    const int fd = ::open(Path(relative).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (m_descriptors.size() >= kMaxKept) { // a bound for a caller reading ever new files
        for (const auto& [path, kept] : m_descriptors)
            ::close(kept);
        m_descriptors.clear();
    }
    m_descriptors.emplace(relative, fd);
    return fd;
}

void SysfsTree::Drop(const std::string& relative) const {
    if (const auto it = m_descriptors.find(relative); it != m_descriptors.end()) {
        ::close(it->second);
        m_descriptors.erase(it);
    }
}

std::optional<std::string> SysfsTree::ReadText(const std::string& relative) const {
    return OncePerPoll(m_pollDepth, m_texts, relative, [&]() -> std::optional<std::string> {
        char buffer[4096];
        ssize_t n = -1;
        for (int attempt = 0; attempt < 2 && n < 0; ++attempt) {
            const int fd = KeptDescriptor(relative);
            if (fd < 0)
                return std::nullopt;
            do
                n = ::pread(fd, buffer, sizeof buffer, 0);
            while (n < 0 && errno == EINTR);
            if (n < 0)
                Drop(relative); // a device that went away: its name is looked up again
        }
        if (n < 0)
            return std::nullopt;
        std::string text(buffer, static_cast<std::size_t>(n));
        if (const auto end = text.find('\n'); end != std::string::npos)
            text.resize(end);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
            text.pop_back();
        return text;
    });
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
    ForgetPoll();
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
    return OncePerPoll(m_pollDepth, m_lists, relative, [&] {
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
    });
}

std::optional<std::string> SysfsTree::LinkText(const std::string& relative) const {
    return OncePerPoll(m_pollDepth, m_links, relative, [&]() -> std::optional<std::string> {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(Path(relative).c_str(), target, sizeof target - 1);
        if (n <= 0)
            return std::nullopt;
        return std::string(target, static_cast<std::size_t>(n));
    });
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
