#pragma once
// Puts the event log's committed records on the disk from a thread of its own, so the thread that
// reports (the monitor's window thread) never waits for the disk: a checkpoint of the log's WAL
// into the log (the WAL is synced before it, the log after it), then a sync of what is left in
// the WAL (a checkpoint stops at frames a reader still needs).
#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace qv::eventlog {

class LogSyncer {
public:
    LogSyncer() = default;
    // Does what was asked, then stops the thread.
    ~LogSyncer();
    LogSyncer(const LogSyncer&) = delete;
    LogSyncer& operator=(const LogSyncer&) = delete;

    // Asks for what is committed to the log at path to be put on the disk; returns at once. The
    // thread starts at the first request.
    void Request(const std::string& path);
    // Waits until every request made so far is done.
    void Drain();

private:
    void Run();
    static void Sync(const std::string& path);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::set<std::string> m_pending;
    bool m_working = false;
    bool m_stop = false;
    std::thread* m_thread = nullptr; // a thread of the process that made it, pid m_pid
    pid_t m_pid = 0;
};

} // namespace qv::eventlog
