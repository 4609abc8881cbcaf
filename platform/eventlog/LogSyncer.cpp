#include "platform/eventlog/LogSyncer.h"

#include "platform/sqlite/Db.h"

#include <fcntl.h>
#include <unistd.h>

namespace qv::eventlog {

void LogSyncer::Request(const std::string& path) {
    const std::lock_guard lock(m_mutex);
    if (m_pid != ::getpid()) { // a fork's child: what its parent asked for is the parent's
        m_pid = ::getpid();
        m_pending.clear();
    }
    // Paths asked for while a job waits join it; one job syncs each path once.
    if (m_pending.insert(path).second && m_pending.size() == 1 && !m_worker.Post([this] { SyncPending(); }))
        m_pending.clear();
}

void LogSyncer::Drain() {
    while (!m_worker.WaitIdle(std::chrono::hours(1))) {
    }
}

void LogSyncer::SyncPending() {
    std::set<std::string> paths;
    {
        const std::lock_guard lock(m_mutex);
        paths.swap(m_pending);
    }
    for (const std::string& path : paths)
        Sync(path);
}

// A passive checkpoint waits for no lock, so another connection's lock can only leave it for the
// next request. The connection is the thread's own and made for the one checkpoint, so a log that
// was deleted or replaced meanwhile is the one synced.
void LogSyncer::Sync(const std::string& path) {
    sqlite::Db db;
    if (db.Open(path, sqlite::Access::Existing) && db.Exec("PRAGMA synchronous=NORMAL") == SQLITE_DONE)
        sqlite3_wal_checkpoint_v2(db.Handle(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    db.Close();
    const int fd = ::open((path + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::close(fd);
    }
}

} // namespace qv::eventlog
