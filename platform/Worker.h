#pragma once
// One thread of work behind a queue, for what a caller's thread must not wait for: a file on a slow
// disk, a child process, a tone. Jobs run one after the other in the order given, on a thread
// started with the first job. A caller may wait for its job a bounded time (Call); a job that ends
// after that wait tells its result once, to the handler given with it. The destructor lets the
// queued jobs run, tells a job that waits to stop waiting (Stopping, SleepUnlessStopping), and
// joins the thread, so no thread outlives its worker.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/types.h>

namespace qv {

class Worker {
public:
    // Where the thread runs. NearPoster: on the CPU of the thread that posted last, for a job
    // that works on what the poster just made (its caches are warm, and waking a thread there
    // costs no other CPU's wake-up); the CPU is set anew only when the poster's changes.
    enum class Placement { Anywhere, NearPoster };

    explicit Worker(Placement placement = Placement::Anywhere) : m_placement(placement) {}
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues job and returns at once; false when no thread could be had (the job is dropped, and
    // syslog told) or the worker is stopping.
    bool Post(std::function<void()> job);

    // Queues job and waits at most wait for its result: the result when it came within the wait.
    // Otherwise nothing, and late(result) is called once, on the worker's thread, when the job
    // ends. Nothing either when no thread could be had (the job never runs).
    template <class Result>
    std::optional<Result> Call(std::function<Result()> job, std::chrono::milliseconds wait,
                               std::function<void(Result)> late = {});

    // For jobs: true once the destructor runs, so a job that waits ends its wait.
    bool Stopping() const;
    // For jobs: sleeps for length, or less when the worker stops; false when it stopped.
    bool SleepUnlessStopping(std::chrono::milliseconds length);

    // Jobs queued and not yet started.
    std::size_t Waiting() const;
    // True when every job queued so far has ended within wait.
    bool WaitIdle(std::chrono::milliseconds wait);

private:
    void Run();
    void WakeThread();
    struct CallState;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed; // a job ended, a result came, or the worker stops
    // The thread's own wait, a futex word bumped for a job queued or the stop: waking a thread
    // from a condition variable costs a second system call, as the mutex it takes back is
    // marked contended and its unlock wakes no one. m_sleeping (under m_mutex): the thread
    // waits or is about to, so a Post must wake it; else a Post costs no system call.
    std::atomic<std::uint32_t> m_wake{0};
    bool m_sleeping = false;
    const Placement m_placement;
    int m_cpu = -1; // NearPoster: the CPU the thread was last given
    std::deque<std::function<void()>> m_queue;
    bool m_running = false; // a job is out of the queue and running
    bool m_stop = false;
    std::unique_ptr<std::thread> m_thread;
    pid_t m_pid = 0; // the process that started m_thread: a fork's child has no such thread
};

template <class Result>
std::optional<Result> Worker::Call(std::function<Result()> job, std::chrono::milliseconds wait,
                                   std::function<void(Result)> late) {
    struct Slot {
        std::optional<Result> result;
        bool late = false; // the caller stopped waiting
    };
    auto slot = std::make_shared<Slot>();
    const bool posted = Post([this, slot, job = std::move(job), late = std::move(late)] {
        Result result = job();
        std::unique_lock lock(m_mutex);
        if (!slot->late) {
            slot->result = std::move(result);
            m_changed.notify_all();
            return;
        }
        lock.unlock();
        if (late)
            late(std::move(result));
    });
    if (!posted)
        return std::nullopt;
    std::unique_lock lock(m_mutex);
    if (m_changed.wait_for(lock, wait, [&] { return slot->result.has_value(); }))
        return std::move(slot->result);
    slot->late = true;
    return std::nullopt;
}

// For a job on worker: waits for the child pid to end and gives its wait status; false when the
// worker stopped first (the child is left to the system) or the child is not one to wait for.
bool WaitForChild(const Worker& worker, pid_t pid, int* status);

} // namespace qv
