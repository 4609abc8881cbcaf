#pragma once
// Puts the event log's committed records on the disk from a thread of its own, so the thread that
// reports (the monitor's window thread) never waits for the disk: a checkpoint of the log's WAL
// into the log (the WAL is synced before it, the log after it), then a sync of what is left in
// the WAL (a checkpoint stops at frames a reader still needs).
#include "platform/Worker.h"

#include <sys/types.h>

#include <mutex>
#include <set>
#include <string>

namespace qv::eventlog {

class LogSyncer {
public:
    LogSyncer() = default;
    // Does what was asked, then stops the thread.
    ~LogSyncer() = default;
    LogSyncer(const LogSyncer&) = delete;
    LogSyncer& operator=(const LogSyncer&) = delete;

    // Asks for what is committed to the log at path to be put on the disk; returns at once. The
    // thread starts at the first request.
    void Request(const std::string& path);
    // Waits until every request made so far is done.
    void Drain();

private:
    void SyncPending();
    static void Sync(const std::string& path);

    std::mutex m_mutex;
    std::set<std::string> m_pending; // asked for and not yet taken by a job
    pid_t m_pid = 0;                 // the process m_pending belongs to
    Worker m_worker;                 // last: its jobs end before the members above go
};

} // namespace qv::eventlog
