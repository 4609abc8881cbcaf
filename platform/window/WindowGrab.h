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

} // namespace qv::window
