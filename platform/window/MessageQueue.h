#pragma once
// Internal: the window thread's queue. Posted and cross-thread sent messages travel as Qt events
// to one dispatcher object on the window thread; queued messages (posted, timers, keys) pass
// PreTranslate first, sent ones go straight to the window. The quit request is sticky, as the
// original's quit message: it ends the innermost modal loop, which passes it on outwards, and
// finally the main loop; a loop started after it ends at once.
#include "platform/WinUser.h"
#include "platform/window/MessagePump.h"

class QEventLoop;

namespace qv::window {

// Makes the dispatcher on the window thread; EnsureWindowLayer calls it.
void InitMessageQueue();

// The window's handler (window thread); 0 when the handle is no window.
LRESULT DispatchToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A queued message: dropped when its window is gone, else PreTranslate, then the handler.
void DeliverQueued(MSG msg);

// Modal loops register themselves so that the quit request reaches the innermost one.
inline constexpr int kModalLoopQuit = -0x5157;
void PushModalLoop(QEventLoop* loop);
void PopModalLoop(QEventLoop* loop);
int ModalDepth();

// The application's main loop: runs until the quit request; returns its exit code.
int RunMainLoop();

// Cross-thread sends waiting for the window thread: the descriptor is readable once one was sent
// since the last DispatchPendingSends, which handles every waiting send and nothing else.
int SendWakeFd();
void DispatchPendingSends();

} // namespace qv::window
