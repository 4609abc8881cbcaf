#pragma once
// Waitable kernel objects: a handle that turns signalled once and stays so (the end of a thread),
// and the wait on it. Each holds an event file descriptor that is readable once signalled, so a
// wait can combine it with other descriptors (a socket, a message queue).
#include "platform/WinTypes.h"

#include <chrono>

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// WAIT_OBJECT_0 once the object is signalled, WAIT_TIMEOUT after dwMilliseconds (INFINITE: no
// limit), WAIT_FAILED (ERROR_INVALID_HANDLE) for a handle that is no waitable object.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

namespace qv {

// A new unsignalled object; null when the system has no descriptor left.
HANDLE CreateWaitable();
// Signals it for good; it stays signalled until destroyed.
void SignalWaitable(HANDLE handle);
// The descriptor readable once the object is signalled; -1 for a handle that is no such object.
int WaitableFd(HANDLE handle);
void DestroyWaitable(HANDLE handle);

// A wait's end dwMilliseconds from now (INFINITE: none), as poll's timeout for what is left.
class WaitDeadline {
public:
    explicit WaitDeadline(DWORD dwMilliseconds);
    // Milliseconds left, rounded up, 0 once passed; -1 without a deadline.
    int PollTimeout() const;

private:
    bool m_bInfinite;
    std::chrono::steady_clock::time_point m_end;
};

} // namespace qv
