/*
 * Builds one-shot waits from eventfd and poll. A new object enters a mutex-guarded set of live
 * pointers, and signalling, lookup and destruction search that set first, so an unknown handle is
 * turned away without being dereferenced. A wait takes the descriptor under the lock but polls
 * without it, so another thread can signal meanwhile; the object must therefore outlive the wait.
 */
#include "platform/Waitable.h"

#include "platform/Handles.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <set>

namespace {

struct Waitable {
    int fd;
};

std::mutex g_mutex;
std::set<Waitable*>& Live() {
    static std::set<Waitable*> live;
    return live;
}

int FdOf(HANDLE handle) {
    const std::lock_guard lock(g_mutex);
    auto it = Live().find(static_cast<Waitable*>(handle));
    return it == Live().end() ? -1 : (*it)->fd;
}

} // namespace

namespace qv {

HANDLE CreateWaitable() {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        return nullptr;
    auto* w = new Waitable{fd};
    const std::lock_guard lock(g_mutex);
    Live().insert(w);
    return w;
}

void SignalWaitable(HANDLE handle) {
    // Under the lock, so the descriptor cannot be closed (and its number reused) meanwhile.
    const std::lock_guard lock(g_mutex);
    auto it = Live().find(static_cast<Waitable*>(handle));
    if (it == Live().end())
        return;
    const std::uint64_t one = 1;
    // Nobody reads the counter, so it stays readable; a full counter is readable as well.
    [[maybe_unused]] const ssize_t n = ::write((*it)->fd, &one, sizeof one);
}

int WaitableFd(HANDLE handle) {
    return FdOf(handle);
}

// m_bInfinite must stay declared before m_end, whose initializer reads it.
WaitDeadline::WaitDeadline(DWORD dwMilliseconds)
    : m_bInfinite(dwMilliseconds == INFINITE),
      m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(m_bInfinite ? 0 : dwMilliseconds)) {}

int WaitDeadline::PollTimeout() const {
    if (m_bInfinite)
        return -1;
    // Rounding up keeps a wait from ending early: 0.3 ms left becomes 1, where truncation would
    // give 0. A passed deadline must become 0, since poll takes a negative timeout as endless.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

void DestroyWaitable(HANDLE handle) {
    Waitable* w = nullptr;
    {
        const std::lock_guard lock(g_mutex);
        auto it = Live().find(static_cast<Waitable*>(handle));
        if (it == Live().end())
            return;
        w = *it;
        // Once out of the set the object cannot be found by another call, so it can be closed and
        // deleted outside the lock.
        Live().erase(it);
    }
    ::close(w->fd);
    delete w;
}

} // namespace qv

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    const int fd = qv::WaitableFd(hHandle);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    const qv::WaitDeadline deadline(dwMilliseconds);
    // After EINTR the loop polls again with only the time left, so interruptions do not restart
    // the wait.
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, deadline.PollTimeout());
        if (n > 0)
            return WAIT_OBJECT_0;
        if (n == 0)
            return WAIT_TIMEOUT;
        if (errno != EINTR) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
}
