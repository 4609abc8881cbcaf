#include "monitor/MetricsFile.h"

#include "monitor/MetricsWriter.h"

#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qv::monitor {
namespace {

// True when name is still the regular file kept; its size is noted, so a write knows whether it
// must cut the file.
bool SameFile(const std::string& name, ino_t inode, dev_t device, off_t* size = nullptr) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != inode || st.st_dev != device)
        return false;
    if (size)
        *size = st.st_size;
    return true;
}

// Writes text over the file from its start. The file is cut only when it was longer: a truncate
// to the same size still costs ext4 a pass over the file's pages and extents, every poll.
bool WriteWhole(int fd, off_t& size, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    const off_t length = static_cast<off_t>(text.size());
    if (size > length && ::ftruncate(fd, length) != 0)
        return false;
    size = length;
    return true;
}

} // namespace

MetricsFile::~MetricsFile() {
    Close(true);
}

void MetricsFile::Close(bool removeSpare) {
    if (removeSpare && m_other.fd >= 0 && SameFile(m_spare, m_other.inode, m_other.device))
        ::unlink(m_spare.c_str());
    for (Kept* k : {&m_live, &m_other}) {
        if (k->fd >= 0)
            ::close(k->fd);
        *k = Kept{};
    }
}

bool MetricsFile::LiveStillOurs() {
    return m_live.fd >= 0 && m_other.fd >= 0 && SameFile(m_path, m_live.inode, m_live.device, &m_live.size);
}

bool MetricsFile::SpareStillOurs() {
    return SameFile(m_spare, m_other.inode, m_other.device, &m_other.size);
}

// Opens the regular file at name (never through a link) as one of the two kept.
bool MetricsFile::Adopt(const std::string& name, Kept& kept) {
    const int fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fchmod(fd, 0644) != 0) {
        ::close(fd);
        return false;
    }
    kept = Kept{fd, st.st_ino, st.st_dev, st.st_size, {}};
    return true;
}

std::string MetricsFile::Write(const std::string& path, const std::string& text) {
    if (path != m_path) {
        Close(true);
        m_path = path;
        const std::size_t slash = path.rfind('/');
        m_spare = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".spare";
        m_exchangeWorks = true;
    }
    if (m_exchangeWorks && LiveStillOurs()) {
        // The text the file holds (an idle monitor's, poll after poll): written over itself, which
        // a reader cannot see half done, as every byte stays what it was, while the file is still
        // rewritten (its time is how a collector tells the monitor runs). The spare is not touched.
        if (text == m_live.text && m_live.size == static_cast<off_t>(text.size()) &&
            WriteWhole(m_live.fd, m_live.size, text))
            return {};
        if (SpareStillOurs() && WriteWhole(m_other.fd, m_other.size, text) &&
            ::renameat2(AT_FDCWD, m_spare.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) == 0) {
            m_other.text = text;
            std::swap(m_live, m_other);
            return {};
        }
    }
    // The way of a fresh file, then the file and a spare taken up for the next time.
    Close(false);
    if (std::string problem = WriteMetricsFile(m_path, text); !problem.empty())
        return problem;
    if (!m_exchangeWorks || !Adopt(m_path, m_live))
        return {};
    const int fd = ::open(m_spare.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
    if (fd < 0 || !Adopt(m_spare, m_other) || !WriteWhole(m_other.fd, m_other.size, text))
        Close(true);
    else if (::renameat2(AT_FDCWD, m_spare.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) == 0) {
        std::swap(m_live, m_other); // the two whole, and the exchange proved to work here
        m_live.text = text;
        m_other.text = text;
    } else {
        m_exchangeWorks = false; // this file system cannot: fresh files from now on
        Close(true);
    }
    return {};
}

} // namespace qv::monitor
