#include "monitor/MetricsWriter.h"

#include "monitor/MetricsText.h"

#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace qv::monitor {
namespace {

constexpr const char* kSuffix = ".prom";

// A name from the settings, fit for one syslog line.
std::string OneLine(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        if (ch < 0x20 || ch == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
            out += escaped;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Puts the file at temporary in place of the one at path, in one step for a reader. The names are
// exchanged and the old file then removed: renaming over a file would make some file systems
// (ext4) write the new file out at once, every second, where this way a file replaced within
// the kernel's write-back delay never reaches the disk. Where exchanging is not possible (no
// old file, a file system without it) a plain rename does it.
bool ReplaceWith(const std::string& temporary, const std::string& path) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temporary.c_str()); // the old file now; a leftover would be hidden and harmless
        return true;
    }
    return ::rename(temporary.c_str(), path.c_str()) == 0;
}

void ToSyslog(const std::string& message) {
    syslog(LOG_ERR, "qvwatch: %s", message.c_str());
}

} // namespace

std::string MetricsFileProblem(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (path.empty() || path[0] != '/' || path.size() <= std::strlen(kSuffix) ||
        path.compare(path.size() - std::strlen(kSuffix), std::string::npos, kSuffix) != 0 ||
        slash + 1 + std::strlen(kSuffix) >= path.size())
        return "the metrics file \"" + OneLine(path) + "\" is not an absolute path ending in .prom";
    return {};
}

std::string WriteMetricsFile(const std::string& path, const std::string& text) {
    // Only a file of ours is replaced: a folder or a link by that name is someone else's.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "the metrics file " + OneLine(path) + " is not a file (" +
               (S_ISDIR(st.st_mode)   ? "a folder"
                : S_ISLNK(st.st_mode) ? "a symbolic link"
                                      : "a special file") +
               " is there); it is left as it is";
    const std::size_t slash = path.rfind('/');
    // Hidden and without the suffix, so the collector never reads it half written.
    std::string temporary = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return "the metrics file " + OneLine(path) + " cannot be written: " + std::strerror(errno);
    int error = 0;
    if (::fchmod(fd, 0644) != 0 || !WriteAll(fd, text))
        error = errno ? errno : EIO;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && !ReplaceWith(temporary, path))
        error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return "the metrics file " + OneLine(path) + " cannot be written: " + std::strerror(error);
    }
    return {};
}

struct MetricsWriter::Shared {
    explicit Shared(ReportFunction r) : report(r ? std::move(r) : ToSyslog) {}

    const ReportFunction report;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::pair<std::string, MetricsSnapshot>> next;
    bool writing = false;
    bool started = false;
    bool stop = false;
    bool finished = false;
    bool failing = false; // told; cleared by the next write that succeeds
    unsigned long written = 0;
    unsigned long failures = 0;

    MetricsFormatter formatter; // the writer thread's

    std::string Write(const std::string& path, const MetricsSnapshot& snapshot) {
        if (std::string problem = MetricsFileProblem(path); !problem.empty())
            return problem;
        return WriteMetricsFile(path, formatter.Format(snapshot));
    }

    static void Run(std::shared_ptr<Shared> s) {
        std::unique_lock lock(s->mutex);
        for (;;) {
            s->changed.wait(lock, [&] { return s->stop || s->next.has_value(); });
            if (!s->next)
                break;
            auto [path, snapshot] = std::move(*s->next);
            s->next.reset();
            s->writing = true;
            lock.unlock();
            const std::string problem = s->Write(path, snapshot);
            lock.lock();
            s->writing = false;
            if (problem.empty()) {
                ++s->written;
                s->failing = false;
            } else {
                ++s->failures;
                if (!s->failing) {
                    s->failing = true;
                    lock.unlock();
                    s->report(problem);
                    lock.lock();
                }
            }
            s->changed.notify_all();
        }
        s->finished = true;
        s->changed.notify_all();
    }
};

MetricsWriter::MetricsWriter(ReportFunction report) : m_shared(std::make_shared<Shared>(std::move(report))) {}

MetricsWriter::~MetricsWriter() {
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->started)
        return;
    m_shared->stop = true;
    m_shared->changed.notify_all();
    m_shared->changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return m_shared->finished; });
}

void MetricsWriter::Offer(const std::string& path, const MetricsSnapshot& snapshot) {
    Shared& s = *m_shared;
    std::lock_guard lock(s.mutex);
    if (!s.started) {
        std::thread(Shared::Run, m_shared).detach();
        s.started = true;
    }
    s.next.emplace(path, snapshot);
    s.changed.notify_all();
}

bool MetricsWriter::WaitIdle(std::chrono::milliseconds wait) {
    Shared& s = *m_shared;
    std::unique_lock lock(s.mutex);
    return s.changed.wait_for(lock, wait, [&] { return !s.next && !s.writing; });
}

unsigned long MetricsWriter::Written() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->written;
}

unsigned long MetricsWriter::Failures() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->failures;
}

} // namespace qv::monitor
