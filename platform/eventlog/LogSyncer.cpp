#include "platform/eventlog/LogSyncer.h"

#include "platform/eventlog/LogShape.h"
#include "platform/sqlite/Db.h"

#include <fcntl.h>
#include <unistd.h>

namespace qv::eventlog {

LogSyncer::~LogSyncer() {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_thread)
            return;
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_pid == ::getpid()) {
        m_thread->join();
        delete m_thread;
    } // else a fork's child: the thread is its parent's, left alone
}

void LogSyncer::Request(const std::string& path) {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_thread || m_pid != ::getpid()) { // none yet, or a fork's child, which has none
            m_pid = ::getpid();
            m_thread = new std::thread([this] { Run(); });
        }
        m_pending.insert(path);
    }
    m_wake.notify_one();
}

void LogSyncer::Drain() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return (m_pending.empty() && !m_working) || !m_thread; });
}

void LogSyncer::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_pending.empty(); });
        if (m_pending.empty())
            break; // stopped, and nothing left to do
        std::set<std::string> paths;
        paths.swap(m_pending);
        m_working = true;
        lock.unlock();
        for (const std::string& path : paths)
            Sync(path);
        lock.lock();
        m_working = false;
        m_done.notify_all();
    }
    m_done.notify_all();
}

// A passive checkpoint waits for no lock, so another connection's lock can only leave it for the
// next request. The connection is the thread's own and made for the one checkpoint, so a log that
// was deleted or replaced meanwhile is the one synced; a damaged one is not (its header fails).
void LogSyncer::Sync(const std::string& path) {
    sqlite::Db db;
    if (db.Open(path, sqlite::Access::Existing)) {
        // Its close must not remove the WAL by name: the file at path may be a new log by then,
        // whose WAL holds records.
        sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // A damaged log is not checkpointed into: the writer lets it go as it is.
        if (HeaderIntact(db) && db.Exec("PRAGMA synchronous=NORMAL") == SQLITE_DONE)
            sqlite3_wal_checkpoint_v2(db.Handle(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    db.Close();
    const int fd = ::open((path + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::close(fd);
    }
}

} // namespace qv::eventlog
