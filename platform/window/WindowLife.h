#pragma once
// Internal: the end of a window, the default answers of every window, and timers.
#include "platform/WinUser.h"

class CWnd;

namespace qv::window {

// Destroys the window: owned windows first, then WM_DESTROY, the controls, the handle; clears
// the object's m_hWnd and calls PostNcDestroy. With notify false (the object is being deleted)
// the window's own object gets no message.
void DestroyWindowTree(HWND hwnd, bool notify);

// WM_SETFONT, WM_GETFONT, WM_SETTEXT, WM_GETTEXT and WM_SETICON for any window; 0 for the rest.
LRESULT DefaultWindowMessage(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace qv::window
