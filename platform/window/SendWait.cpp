/*
 * Blocks in poll on two descriptors at once, the object's and the wake descriptor for sends, and
 * goes round again after each dispatch. The deadline is made once before the loop, so answering
 * sends does not start the timeout anew.
 */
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
    const qv::WaitDeadline deadline(dwMilliseconds);
    for (;;) {
        pollfd fds[2] = {{objectFd, POLLIN, 0}, {SendWakeFd(), POLLIN, 0}};
        const int n = ::poll(fds, 2, deadline.PollTimeout());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // The object is tested first: when both descriptors are ready, the wait ends without
        // dispatching.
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
