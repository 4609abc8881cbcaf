#include "platform/Worker.h"

#include "platform/SystemLog.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

namespace qv {
namespace {

// The process's id, set anew in a fork's child: every Post asks it, and getpid(2) is a system
// call each time.
pid_t& ProcessId() {
    static pid_t pid = [] {
        ::pthread_atfork(nullptr, nullptr, [] { ProcessId() = ::getpid(); });
        return ::getpid();
    }();
    return pid;
}

pid_t ThisProcess() {
    return ProcessId();
}

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t* FutexWord(std::atomic<std::uint32_t>& word) {
    return reinterpret_cast<std::uint32_t*>(&word);
}

// Returns at once when word no longer holds seen; may also return early (a signal).
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
    ::syscall(SYS_futex, FutexWord(word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void FutexWakeAll(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, FutexWord(word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

} // namespace

// Under m_mutex: tells the thread that waits, or is about to, that there is something to see.
void Worker::WakeThread() {
    m_wake.fetch_add(1, std::memory_order_release);
}

Worker::~Worker() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        WakeThread();
        m_sleeping = false;
    }
    m_changed.notify_all();
    FutexWakeAll(m_wake);
    if (!m_thread)
        return;
    if (m_pid == ThisProcess())
        m_thread->join();
    else
        (void)m_thread.release(); // a fork's child: the thread is its parent's, left alone
}

bool Worker::Post(std::function<void()> job) {
    bool wake = false;
    int moveTo = -1;
    pthread_t thread{};
    {
        const std::lock_guard lock(m_mutex);
        if (m_stop)
            return false;
        if (!m_thread || m_pid != ThisProcess()) { // none yet, or a fork's child, which has none
            if (m_thread)
                (void)m_thread.release();
            m_queue.clear(); // a fork's child: its parent's jobs are not its own
            m_running = false;
            m_sleeping = false;
            m_cpu = -1;
            try {
                m_thread = std::make_unique<std::thread>([this] { Run(); });
            } catch (const std::system_error& e) {
                SystemLog(kLogError, program_invocation_short_name,
                          std::string("no thread for background work: ") + e.what());
                return false;
            }
            m_pid = ThisProcess();
        }
        m_queue.push_back(std::move(job));
        WakeThread();
        wake = std::exchange(m_sleeping, false);
        if (m_placement == Placement::NearPoster) {
            const int here = ::sched_getcpu(); // read from memory the kernel keeps, no system call
            if (here != m_cpu && here >= 0 && here < CPU_SETSIZE)
                m_cpu = moveTo = here;
            thread = m_thread->native_handle();
        }
    }
    // Outside the lock, so the thread woken does not at once wait for this one. Moved before it is
    // woken, so it wakes there; a move refused (a CPU the thread may not use) leaves it where it
    // was, and is not tried again until the poster's CPU changes.
    if (moveTo >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(moveTo, &set);
        (void)::pthread_setaffinity_np(thread, sizeof set, &set);
    }
    if (wake)
        FutexWakeAll(m_wake);
    return true;
}

bool Worker::Stopping() const {
    const std::lock_guard lock(m_mutex);
    return m_stop;
}

bool Worker::SleepUnlessStopping(std::chrono::milliseconds length) {
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_for(lock, length, [this] { return m_stop; });
}

std::size_t Worker::Waiting() const {
    const std::lock_guard lock(m_mutex);
    return m_queue.size();
}

bool Worker::WaitIdle(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, wait, [this] { return m_queue.empty() && !m_running; });
}

// Told to stop, the thread still runs what is queued.
void Worker::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_queue.empty() && !m_stop) {
            // The word as it was under the lock: a Post or the stop after this bumps it, and the
            // wait then returns at once.
            const std::uint32_t seen = m_wake.load(std::memory_order_acquire);
            m_sleeping = true;
            lock.unlock();
            FutexWait(m_wake, seen);
            lock.lock();
            continue;
        }
        if (m_queue.empty())
            break;
        std::function<void()> job = std::move(m_queue.front());
        m_queue.pop_front();
        m_running = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            SystemLog(kLogError, program_invocation_short_name,
                      std::string("a background job failed: ") + e.what());
        }
        job = nullptr; // what it holds goes before the job counts as ended
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

bool WaitForChild(const Worker& worker, pid_t pid, int* status) {
    // A short first look, then longer ones: a quick child is seen soon, a long one costs little.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const pid_t got = ::waitpid(pid, status, WNOHANG);
        if (got == pid)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
        if (worker.Stopping())
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

} // namespace qv
