#pragma once
// A window's picture as a PNG file, for screenshots of the system's windows (tools/qvshot).
#include "platform/WinUser.h"

#include <string>

namespace qv::window {

// Draws the window's client area as it is now, below a plain title bar with its caption when the
// window has one (the desktop's frame is not part of the window), and saves it as a PNG at path.
// False when hWnd is no window or the file cannot be written.
bool SaveWindowImage(HWND hWnd, const std::string& path);

// The client area alone, as the window layer draws it, saved as a PNG at path. False when hWnd is
// no window or the file cannot be written.
bool SaveClientImage(HWND hWnd, const std::string& path);

// From now on both of the above save the window as the screen shows it, in the window manager's
// frame (the root window's pixels under the frame); they fail when the window has no frame.
void UseWindowManagerFrames();

} // namespace qv::window
