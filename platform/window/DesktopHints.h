#pragma once
// Internal: what a window manager learns of a top-level window, from its template's styles. The
// window functions (close box from WS_SYSMENU, minimize and maximize boxes, a fixed size unless
// WS_THICKFRAME), "above" for system-modal and topmost windows, the dialog type and the owner
// (transient-for) of owned windows; an owned window with WS_EX_APPWINDOW stays a window of its own
// (on the task bar, not minimized with its owner). Some window managers offer minimize on every
// window whatever the hints say, so a window without a minimize box refuses to stay minimized.
#include "platform/WinUser.h"

#include <Qt>

class QWidget;

namespace qv::window {

// The Qt window flags of a top-level window with these styles; owned: it has an owner window.
Qt::WindowFlags DesktopWindowFlags(DWORD style, DWORD exStyle, bool owned);

// Once the native window exists: the owner as transient-for, and a full repaint whenever the
// window system reports a new size or exposes the window, so the window is whole at every size it
// is given, also when the window manager grants a size after the window was drawn at the old one.
void AttachDesktopWindow(QWidget* window, QWidget* owner, DWORD exStyle);

} // namespace qv::window
