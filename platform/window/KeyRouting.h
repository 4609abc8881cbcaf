#pragma once
// Internal: every key press on one of our windows becomes a WM_KEYDOWN message that passes the
// application's PreTranslateMessage first, as on the original platform. Only when that returns
// FALSE does the key reach the focused control; the dialog keys (Escape, Enter) are the dialog's
// PreTranslateMessage's, never Qt's, so an application that swallows Escape keeps every dialog open.
#include "platform/WinUser.h"

namespace qv::window {

// The virtual key of a Qt key code, 0 for keys that are not passed on as messages.
UINT VirtualKeyFromQt(int qtKey);

// Installs the application-wide key filter (once; EnsureWindowLayer calls it).
void InstallKeyRouting();

// A queued message's pre-translation: the application's PreTranslateMessage, or without an
// application object the window tree's. TRUE when the message was consumed.
BOOL PreTranslate(MSG* msg);

} // namespace qv::window
