#include "platform/window/SendWait.h"

#include "platform/Handles.h"
#include "platform/window/MessageQueue.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace qv::window {

DWORD WaitAnsweringSends(HANDLE hHandle, DWORD dwMilliseconds) {
    const int objectFd = qv::WaitableFd(hHandle);
    if (objectFd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(dwMilliseconds);
    for (;;) {
        int timeout = -1;
        if (dwMilliseconds != INFINITE) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            timeout = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd fds[2] = {{objectFd, POLLIN, 0}, {SendWakeFd(), POLLIN, 0}};
        const int n = ::poll(fds, 2, timeout);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (fds[0].revents)
            return WAIT_OBJECT_0;
        if (fds[1].revents & POLLIN) {
            DispatchPendingSends();
            continue;
        }
        if (n == 0)
            return WAIT_TIMEOUT;
    }
}

} // namespace qv::window
