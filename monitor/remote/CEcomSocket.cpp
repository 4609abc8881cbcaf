/*
 * Cancels a blocked receive once a quit waits, leaving that message in the queue.
 */
#include "monitor/remote/CEcomSocket.h"

#include "platform/ThreadQueue.h"

BOOL CEcomSocket::OnMessagePending() {
    MSG msg{};
    if (PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
        CancelBlockingCall();
        return TRUE;
    }
    return CSocket::OnMessagePending();
}
