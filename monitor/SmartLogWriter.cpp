#include "monitor/SmartLogWriter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace qv::monitor {

struct SmartLogWriter::Shared {
    explicit Shared(AppendFunction f) : append(std::move(f)) {}

    struct Job {
        std::uint64_t number;
        SmartLogCheck check;
    };

    const AppendFunction append;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> queue;
    bool writing = false; // a job is out of the queue and being written
    bool started = false;
    bool stop = false;
    bool finished = false; // the thread has ended
    std::uint64_t nextNumber = 1;
    std::uint64_t awaited = 0; // the job Append waits for; 0 none
    std::optional<SmartLogResult> awaitedResult;
    std::optional<SmartLogResult> lateFailure;

    // The writer thread: one job after the other; told to stop, it still writes what is queued.
    static void Run(std::shared_ptr<Shared> s) {
        std::unique_lock lock(s->mutex);
        for (;;) {
            s->changed.wait(lock, [&] { return s->stop || !s->queue.empty(); });
            if (s->queue.empty())
                break;
            Job job = std::move(s->queue.front());
            s->queue.pop_front();
            s->writing = true;
            lock.unlock();
            const SmartLogResult result = s->append(job.check);
            lock.lock();
            s->writing = false;
            if (job.number == s->awaited)
                s->awaitedResult = result;
            else if (result != SmartLogResult::Written)
                s->lateFailure = result;
            s->changed.notify_all();
        }
        s->finished = true;
        s->changed.notify_all();
    }
};

SmartLogWriter::SmartLogWriter(AppendFunction append)
    : m_shared(std::make_shared<Shared>(std::move(append))) {}

SmartLogWriter::~SmartLogWriter() {
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->started)
        return;
    m_shared->stop = true;
    m_shared->changed.notify_all();
    // A write the disk holds up keeps its thread; the shared state outlives this object.
    m_shared->changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return m_shared->finished; });
}

SmartLogResult SmartLogWriter::Append(SmartLogCheck check, std::chrono::milliseconds wait) {
    Shared& s = *m_shared;
    std::unique_lock lock(s.mutex);
    if (s.queue.size() >= kMaxWaiting)
        return SmartLogResult::NotOpened;
    if (!s.started) {
        std::thread(Shared::Run, m_shared).detach();
        s.started = true;
    }
    const std::uint64_t number = s.nextNumber++;
    s.awaited = number;
    s.awaitedResult.reset();
    s.queue.push_back({number, std::move(check)});
    s.changed.notify_all();
    s.changed.wait_for(lock, wait, [&] { return s.awaitedResult.has_value(); });
    const SmartLogResult result = s.awaitedResult.value_or(SmartLogResult::Written);
    s.awaited = 0;
    s.awaitedResult.reset();
    // An earlier check that failed after its wait, also one that ended during this wait.
    const std::optional<SmartLogResult> earlier = s.lateFailure;
    s.lateFailure.reset();
    if (result != SmartLogResult::Written)
        return result;
    return earlier.value_or(SmartLogResult::Written);
}

} // namespace qv::monitor
