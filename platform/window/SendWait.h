#pragma once
// A wait of the window thread for a kernel object (the end of a worker thread) that keeps
// answering the messages other threads send it meanwhile, and only those: no timer, posted
// message or key is handled during the wait. A worker that sends the window a message and waits
// for its answer can thus always finish, even while the window thread waits for it to end.
#include "platform/Waitable.h"

namespace qv::window {

// WAIT_OBJECT_0, WAIT_TIMEOUT after dwMilliseconds, or WAIT_FAILED for a handle that is no
// waitable object. On the window thread only.
DWORD WaitAnsweringSends(HANDLE hHandle, DWORD dwMilliseconds);

} // namespace qv::window
