#pragma once
// SIGTERM and SIGINT as a window message: the signal handler only writes the signal number to a
// pipe; the window thread reads it and posts nMessage (wParam = signal number) to hWnd, so the
// program ends the way its own confirmed Close does. When hWnd is no window any more, the signal
// asks the message loop to quit instead.
#include "platform/WinUser.h"

namespace qv::window {

// Call on the window thread once the window exists; again to change the target. FALSE when the
// signals could not be hooked.
BOOL RouteTerminationSignals(HWND hWnd, UINT nMessage);
// Gives SIGTERM and SIGINT back their default action.
void RestoreTerminationSignals();

} // namespace qv::window
