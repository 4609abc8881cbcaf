#include "SysfsTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

namespace qv::hw {
namespace {

constexpr std::size_t kMaxKept = 256; // a bound for a caller asking ever new paths

// What makes a kept file of a watched folder stale: its name (or a folder's above it) removed or
// given to another file, or the folder itself removed or moved.
constexpr std::uint32_t kWatchMask = IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// In a plain folder a name made ends what was found missing.
constexpr std::uint32_t kPlainWatchMask = kWatchMask | IN_CREATE;

// Inside a poll (poll != 0), what was asked of a path in it, else asked now and kept for it.
template <class Map, class Ask>
auto OncePerPoll(unsigned long poll, Map& map, const std::string& relative, Ask ask) {
    if (poll == 0)
        return ask();
    if (map.size() >= kMaxKept && map.find(relative) == map.end())
        map.clear();
    auto& answer = map[relative];
    if (answer.poll != poll) {
        answer.value = ask();
        answer.poll = poll;
    }
    return answer.value;
}

} // namespace

SysfsTree::~SysfsTree() {
    DropAll();
}

void SysfsTree::BeginPoll() const {
    if (m_pollDepth++ == 0) {
        ForgetPoll();
        NoteChanges();
        if (m_unwatchedKept) // only its link count tells a change: nothing may count as unchanged
            ++m_kept;
    }
}

void SysfsTree::EndPoll() const {
    if (m_pollDepth > 0)
        --m_pollDepth;
}

bool SysfsTree::Exists(const std::string& relative) const {
    return OncePerPoll(PollStamp(), m_exists, relative, [&] {
        struct stat st {};
        return ::stat(Path(relative).c_str(), &st) == 0;
    });
}

void SysfsTree::DropAll() const {
    ++m_kept;
    m_unwatchedKept = false;
    for (auto& [path, file] : m_files) {
        if (file.fd >= 0) {
            ::close(file.fd);
            file.fd = -1;
        }
        file.missing = false;
    }
    if (m_inotify >= 0)
        ::close(m_inotify); // and with it every watch
    m_inotify = -1;
    m_watched.clear();
}

// Any event of a watched folder lets every kept file go: they are opened anew at their next read.
// Such changes are rare (a chip's module reloaded, a recorded tree changed by a test).
void SysfsTree::NoteChanges() const {
    if (m_inotify < 0)
        return;
    alignas(inotify_event) char events[4096];
    ssize_t n;
    do
        n = ::read(m_inotify, events, sizeof events);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    DropAll();
}

bool SysfsTree::Watch(const std::string& relative) const {
    if (m_inotify == -2)
        return false;
    if (m_inotify == -1) {
        m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify < 0) {
            m_inotify = -2; // no instance to be had (a limit reached): link counts instead
            return false;
        }
    }
    // Every folder up to the root: one above moved or replaced, or a folder's symbolic link (a
    // class entry) pointed elsewhere, gives the name another file too. A watched folder's own
    // folders are watched already.
    // Noted as watched only once all of them are, so a folder never counts as watched when one
    // above it is not.
    std::vector<std::string> added;
    std::string folder = relative;
    do {
        const std::size_t slash = folder.rfind('/');
        folder.resize(slash == std::string::npos ? 0 : slash);
        if (m_watched.count(folder))
            break;
        const std::string path = folder.empty() ? m_root : Path(folder);
        if (::inotify_add_watch(m_inotify, path.c_str(), m_plain ? kPlainWatchMask : kWatchMask) < 0)
            return false;
        added.push_back(folder);
    } while (!folder.empty());
    m_watched.insert(added.begin(), added.end());
    return true;
}

int SysfsTree::KeptDescriptor(File& file, const std::string& relative) const {
    if (file.fd >= 0) {
        if (file.watched)
            return file.fd;
        struct stat st {};
        if (::fstat(file.fd, &st) == 0 && st.st_nlink > 0)
            return file.fd;
        ::close(file.fd); // removed or replaced: the name may lead to another file now
        file.fd = -1;
        ++m_kept;
    }
    if (file.missing)
        return -1;
    const bool watched = Watch(relative); // first, so a change after the open is seen
    const int fd = ::open(Path(relative).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.missing = m_plain && watched && errno == ENOENT;
        return -1;
    }
    file.fd = fd;
    file.watched = watched;
    m_unwatchedKept = m_unwatchedKept || !watched;
    ++m_kept;
    return fd;
}

bool SysfsTree::ReadFile(File& file, const std::string& relative) const {
    char buffer[4096];
    ssize_t n = -1;
    for (int attempt = 0; attempt < 2 && n < 0; ++attempt) {
        const int fd = file.fd >= 0 && file.watched ? file.fd : KeptDescriptor(file, relative);
        if (fd < 0)
            return false;
        do
            n = ::pread(fd, buffer, sizeof buffer, 0);
        while (n < 0 && errno == EINTR);
        if (n < 0) { // a device that went away: its name is looked up again
            ::close(fd);
            file.fd = -1;
            ++m_kept;
        }
    }
    if (n < 0)
        return false;
    std::size_t length = static_cast<std::size_t>(n);
    if (const void* end = std::memchr(buffer, '\n', length))
        length = static_cast<std::size_t>(static_cast<const char*>(end) - buffer);
    while (length > 0 &&
           (buffer[length - 1] == ' ' || buffer[length - 1] == '\r' || buffer[length - 1] == '\t'))
        --length;
    file.text.assign(buffer, length);
    return true;
}

unsigned long SysfsTree::NewEntries() {
    static std::atomic<unsigned long> next{1};
    return next++;
}

SysfsTree::File& SysfsTree::Entry(const std::string& relative) const {
    if (m_files.size() >= kMaxKept && m_files.find(relative) == m_files.end()) {
        DropAll();
        m_files.clear();
        m_entries = NewEntries();
    }
    return m_files[relative];
}

SysfsTree::File& SysfsTree::FindEntry(const SysfsFile& file) const {
    file.m_entry = &Entry(file.m_relative);
    file.m_tree = this;
    file.m_entries = m_entries;
    return *static_cast<File*>(file.m_entry);
}

const std::string* SysfsTree::ReadEntry(File& file, const std::string& relative) const {
    const unsigned long poll = PollStamp();
    if (poll == 0)
        NoteChanges();
    if (poll == 0 || file.poll != poll) {
        file.readable = ReadFile(file, relative);
        file.poll = poll;
    }
    return file.readable ? &file.text : nullptr;
}

namespace {

std::optional<std::string> Copy(const std::string* text) {
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// A decimal number, the whole text. Most are a few digits, read at every poll: up to 18 digits
// (no overflow possible) by a plain loop, longer ones by from_chars with its range check.
std::optional<long long> NumberOf(const std::string* text) {
    if (!text || text->empty())
        return std::nullopt;
    const char* at = text->data();
    const char* end = at + text->size();
    const bool negative = *at == '-';
    const char* digits = negative ? at + 1 : at;
    if (digits == end)
        return std::nullopt;
    if (end - digits > 18) {
        long long value = 0;
        const auto [stop, ec] = std::from_chars(at, end, value);
        if (ec != std::errc() || stop != end)
            return std::nullopt;
        return value;
    }
    long long value = 0;
    for (const char* d = digits; d < end; ++d) {
        const unsigned digit = static_cast<unsigned>(*d) - '0';
        if (digit > 9)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<std::string> SysfsTree::ReadText(const std::string& relative) const {
    return Copy(ReadEntry(Entry(relative), relative));
}

std::optional<std::string_view> SysfsTree::ReadView(const SysfsFile& file) const {
    const std::string* text = ReadEntry(Entry(file), file.m_relative);
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

std::optional<long long> SysfsTree::ReadNumber(const std::string& relative) const {
    return NumberOf(ReadEntry(Entry(relative), relative));
}

std::optional<long long> SysfsTree::ReadNumber(const SysfsFile& file) const {
    return NumberOf(ReadEntry(Entry(file), file.m_relative));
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

void SysfsTree::Written(const std::string& relative) const {
    ForgetPoll();
    const auto file = m_files.find(relative);
    if (file != m_files.end())
        file->second.missing = false;
}

// Read with getdents64 into a buffer on the stack rather than through opendir, which asks the
// folder's status and takes a heap buffer at every listing.
void SysfsTree::ListInto(const std::string& relative, std::string_view prefix,
                         std::vector<std::string>& names) const {
    std::size_t count = 0; // names' strings are written over, their storage kept
    m_path.assign(m_root).append("/").append(relative);
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        alignas(dirent64) char entries[8192];
        ssize_t n;
        while ((n = ::getdents64(fd, entries, sizeof entries)) > 0 || (n < 0 && errno == EINTR))
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const dirent64*>(entries + at);
                at += e->d_reclen;
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0 ||
                    std::strncmp(e->d_name, prefix.data(), prefix.size()) != 0)
                    continue;
                if (count < names.size())
                    names[count].assign(e->d_name);
                else
                    names.emplace_back(e->d_name);
                ++count;
            }
        ::close(fd);
    }
    names.resize(count);
    std::sort(names.begin(), names.end());
}

std::vector<std::string> SysfsTree::List(const std::string& relative) const {
    return OncePerPoll(PollStamp(), m_lists, relative, [&] {
        std::vector<std::string> names;
        ListInto(relative, "", names);
        return names;
    });
}

std::optional<std::string> SysfsTree::LinkText(const std::string& relative) const {
    return OncePerPoll(PollStamp(), m_links, relative, [&]() -> std::optional<std::string> {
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
