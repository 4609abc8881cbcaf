#include "monitor/MetricsWriter.h"

#include "monitor/MetricsText.h"
#include "platform/SystemLog.h"
#include "platform/WriteAll.h"

#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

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
    SystemLog(kLogError, "qvwatch", message);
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

MetricsWriter::MetricsWriter(ReportFunction report) : m_report(report ? std::move(report) : ToSyslog) {}

void MetricsWriter::Offer(const std::string& path, const MetricsSnapshot& snapshot) {
    bool queued = false; // a job to write it is queued already
    {
        std::lock_guard lock(m_mutex);
        Offered& slot = m_slot[m_offered];
        slot.path = path; // the strings keep their buffers: no allocation once they are long enough
        slot.snapshot = snapshot;
        queued = std::exchange(m_pending, true);
    }
    // Posted outside the lock, so the writer woken does not at once wait for this thread. Only the
    // window thread offers, and only a job posted takes the offer: no other job can come between.
    if (!queued && !m_worker.Post([this] { WriteNext(); })) {
        std::lock_guard lock(m_mutex);
        m_pending = false;
    }
}

// On the worker's thread: the latest snapshot offered, the ones before it replaced unwritten.
void MetricsWriter::WriteNext() {
    std::unique_lock lock(m_mutex);
    if (!std::exchange(m_pending, false))
        return;
    std::swap(m_offered, m_taken);
    lock.unlock();
    const Offered& offer = m_slot[m_taken];
    std::string problem = MetricsFileProblem(offer.path);
    if (problem.empty())
        problem = m_file.Write(offer.path, m_formatter.Format(offer.snapshot));
    lock.lock();
    if (problem.empty()) {
        ++m_written;
        m_failing = false;
        return;
    }
    ++m_failures;
    if (m_failing)
        return;
    m_failing = true;
    lock.unlock();
    m_report(problem);
}

void MetricsWriter::End() {
    {
        std::lock_guard lock(m_mutex);
        if (m_written == 0 && m_failures == 0 && !m_pending)
            return; // nothing was ever offered
    }
    if (m_worker.Post([this] { m_file.End(); }))
        m_worker.WaitIdle(std::chrono::milliseconds(100));
}

bool MetricsWriter::WaitIdle(std::chrono::milliseconds wait) {
    return m_worker.WaitIdle(wait);
}

unsigned long MetricsWriter::Written() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

unsigned long MetricsWriter::Failures() const {
    std::lock_guard lock(m_mutex);
    return m_failures;
}

} // namespace qv::monitor
