/*
 * Holds a thread's messages in a deque under a mutex and signals each post twice: through a
 * condition variable for Wait and WaitFor, and through an eventfd for callers that wait on
 * descriptors. The free functions find the queue through a thread-local pointer, so
 * SetCurrentThreadQueue must first run on the reading thread. Taking a message does not reset the
 * eventfd, so a readable descriptor does not prove that a message is waiting.
 */
#include "platform/ThreadQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace qv {
namespace {

// Borrowed, and not cleared by the queue's destructor, so the queue must outlive the thread's use
// of it.
thread_local ThreadQueue* t_queue = nullptr;

bool InFilter(UINT message, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

} // namespace

struct ThreadQueue::State {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<MSG> messages;
};

ThreadQueue::ThreadQueue() : m_state(new State), m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ThreadQueue::~ThreadQueue() {
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    delete m_state;
}

void ThreadQueue::Post(const MSG& msg) {
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->messages.push_back(msg);
    }
    m_state->posted.notify_all();
    const std::uint64_t one = 1;
    // Adds 1 to the eventfd's counter; after three posts a single read brings it back to 0.
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

bool ThreadQueue::Peek(MSG* msg, UINT filterMin, UINT filterMax, bool remove) {
    const std::lock_guard lock(m_state->mutex);
    for (auto it = m_state->messages.begin(); it != m_state->messages.end(); ++it) {
        if (!InFilter(it->message, filterMin, filterMax))
            continue;
        // Copied before the erase invalidates the iterator; with a null msg and remove set, the
        // message is discarded.
        if (msg)
            *msg = *it;
        if (remove)
            m_state->messages.erase(it);
        return true;
    }
    return false;
}

void ThreadQueue::Wait(MSG* msg) {
    std::unique_lock lock(m_state->mutex);
    // The predicate covers messages posted before the wait began as well as spurious wake-ups.
    m_state->posted.wait(lock, [&] { return !m_state->messages.empty(); });
    *msg = m_state->messages.front();
    m_state->messages.pop_front();
}

bool ThreadQueue::WaitFor(DWORD ms) {
    std::unique_lock lock(m_state->mutex);
    return m_state->posted.wait_for(lock, std::chrono::milliseconds(ms),
                                    [&] { return !m_state->messages.empty(); });
}

void SetCurrentThreadQueue(ThreadQueue* queue) {
    t_queue = queue;
}

int ThreadWakeFd() {
    return t_queue ? t_queue->WakeFd() : -1;
}

// Drain before emptying the queue: draining afterwards could swallow the wake of a message posted
// in between.
void DrainThreadWake() {
    if (!t_queue)
        return;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(t_queue->WakeFd(), &count, sizeof count);
}

bool WaitForThreadMessage(DWORD ms) {
    return t_queue && t_queue->WaitFor(ms);
}

} // namespace qv

BOOL PeekMessage(MSG* lpMsg, HWND, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    qv::ThreadQueue* queue = qv::t_queue;
    if (!queue)
        return FALSE;
    return queue->Peek(lpMsg, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* lpMsg, HWND, UINT, UINT) {
    qv::ThreadQueue* queue = qv::t_queue;
    // -1 counts as true, so a loop that tests only for nonzero would go on after it.
    if (!queue || !lpMsg)
        return -1;
    queue->Wait(lpMsg);
    return lpMsg->message == WM_QUIT ? 0 : 1;
}
