/*
 * Keeps one board's countdown record in a shared page of a mapped file and moves it between
 * processes with a sequence count. A writer goes through Lock, Write and Unlock; a reader copies
 * the fields without the lock and starts again when the count moved meanwhile. Taking the lock
 * also repairs a count left odd. Open must have succeeded before ReadInto or Write, since both use
 * the mapping unchecked.
 */
#include "WatchdogCountdown.h"

#include "platform/StateDir.h"
#include "platform/StoreWait.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qv::sim {

// The file's layout; every field an atomic, so processes read and write it without a data race.
struct WatchdogCountdown::Shared {
    // A write takes the count from 6 to 7 and then 8, so a copy is whole only if the count was 6
    // both before and after it.
    std::atomic<std::uint64_t> seq; // odd while a write is under way
    std::atomic<std::uint64_t> device;
    std::atomic<std::uint64_t> inode;
    std::atomic<std::int64_t> running;
    std::atomic<std::int64_t> periodS;
    std::atomic<std::int64_t> deadlineMs;
    std::atomic<std::int64_t> reloads;
    std::atomic<std::int64_t> lastReloadMs;
    std::atomic<std::int64_t> longestGapMs;
    std::atomic<std::int64_t> inRun;
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free &&
                  std::atomic<std::int64_t>::is_always_lock_free,
              "the record is shared between processes");

namespace {

constexpr std::size_t kFileSize = 4096;

// "/a/board.db" gives "/a"; a bare "board.db" gives ".".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

WatchdogCountdown::~WatchdogCountdown() {
    Close();
}

bool WatchdogCountdown::Open(const std::string& boardPath) {
    Close();
    const std::string folder = FolderOf(boardPath);
    // O_NOFOLLOW makes a symbolic link at this name fail the open, and O_NONBLOCK keeps a special
    // file from stalling it until S_ISREG turns it down.
    const int fd = ::open((boardPath + "-countdown").c_str(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, NewFileMode(folder));
    if (fd < 0)
        return false;
    ShareWithGroup(fd, folder);
    struct stat st {};
    // Touching a mapped page beyond the file's end raises SIGBUS, so a short file is grown first.
    // The added bytes read as zero, which gives a new record an even count; a full-size file keeps
    // its record.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_size < static_cast<off_t>(kFileSize) && ::ftruncate(fd, kFileSize) != 0)) {
        ::close(fd);
        return false;
    }
    void* map = ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    // Set only once everything has succeeded, so a failed Open leaves the object closed.
    m_fd = fd;
    m_shared = static_cast<Shared*>(map);
    return true;
}

// Closing the descriptor gives up the lock at whatever depth it was held, hence the depth back at
// 0. Harmless when nothing is open.
void WatchdogCountdown::Close() {
    if (m_shared)
        ::munmap(m_shared, kFileSize);
    if (m_fd >= 0)
        ::close(m_fd);
    m_shared = nullptr;
    m_fd = -1;
    m_lockDepth = 0;
}

bool WatchdogCountdown::BelongsTo(dev_t device, ino_t inode) const {
    return m_shared &&
           m_shared->device.load(std::memory_order_acquire) == static_cast<std::uint64_t>(device) &&
           m_shared->inode.load(std::memory_order_acquire) == static_cast<std::uint64_t>(inode);
}

bool WatchdogCountdown::Lock() {
    if (!m_shared)
        return false;
    // Only the outermost Lock takes the file lock; inner ones just count.
    if (m_lockDepth > 0) {
        ++m_lockDepth;
        return true;
    }
    const auto until = std::chrono::steady_clock::now() + StoreWaitLimit();
    auto pause = std::chrono::microseconds(50);
    // Tried at least once, even with a zero limit. The pauses run 50, 100, 200 up to 1600
    // microseconds, then stay at 2000.
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
    }
    m_lockDepth = 1;
    RecoverTornWrite();
    return true;
}

void WatchdogCountdown::Unlock() {
    if (m_lockDepth > 0 && --m_lockDepth == 0)
        ::flock(m_fd, LOCK_UN);
}

// Under the lock an odd count can only be a writer that died half-way: what it wrote is as good
// as any (each field whole), so the record is made readable again.
void WatchdogCountdown::RecoverTornWrite() {
    const std::uint64_t seq = m_shared->seq.load(std::memory_order_acquire);
    if (seq & 1)
        m_shared->seq.store(seq + 1, std::memory_order_release);
}

void WatchdogCountdown::ReadInto(WatchdogRow& row) {
    const Shared& s = *m_shared;
    for (int tries = 0;; ++tries) {
        const std::uint64_t before = s.seq.load(std::memory_order_acquire);
        if (before & 1) {
            if (tries > 1000 && Lock()) // taken: the writer died half-way, and Lock mended it
                Unlock();
            std::this_thread::yield();
            continue;
        }
        // Filled aside, so row never holds a mix of two writes.
        WatchdogRow r = row;
        r.running = static_cast<int>(s.running.load(std::memory_order_relaxed));
        r.periodS = static_cast<int>(s.periodS.load(std::memory_order_relaxed));
        r.deadlineMs = s.deadlineMs.load(std::memory_order_relaxed);
        r.reloads = s.reloads.load(std::memory_order_relaxed);
        r.lastReloadMs = s.lastReloadMs.load(std::memory_order_relaxed);
        r.longestGapMs = s.longestGapMs.load(std::memory_order_relaxed);
        r.inRun = static_cast<int>(s.inRun.load(std::memory_order_relaxed));
        // Keeps the field loads above from moving past the second look at the count.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (s.seq.load(std::memory_order_relaxed) == before) {
            row = r;
            return;
        }
    }
}

void WatchdogCountdown::Write(const WatchdogRow& row, dev_t device, ino_t inode) {
    Shared& s = *m_shared;
    const std::uint64_t seq = s.seq.load(std::memory_order_relaxed);
    s.seq.store(seq + 1, std::memory_order_relaxed);
    // Makes the odd count visible no later than any field stored below.
    std::atomic_thread_fence(std::memory_order_release);
    s.running.store(row.running, std::memory_order_relaxed);
    s.periodS.store(row.periodS, std::memory_order_relaxed);
    s.deadlineMs.store(row.deadlineMs, std::memory_order_relaxed);
    s.reloads.store(row.reloads, std::memory_order_relaxed);
    s.lastReloadMs.store(row.lastReloadMs, std::memory_order_relaxed);
    s.longestGapMs.store(row.longestGapMs, std::memory_order_relaxed);
    s.inRun.store(row.inRun, std::memory_order_relaxed);
    s.device.store(static_cast<std::uint64_t>(device), std::memory_order_relaxed);
    s.inode.store(static_cast<std::uint64_t>(inode), std::memory_order_relaxed);
    // The release store publishes the fields: a reader that sees this even count sees them too.
    s.seq.store(seq + 2, std::memory_order_release);
}

} // namespace qv::sim
