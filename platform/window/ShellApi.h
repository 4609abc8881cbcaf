#pragma once
// The notification-area (tray) call of the shell. The record keeps the original's 88-byte layout.
// Where the desktop has no notification area (always so offscreen) NIM_ADD fails; a double-click
// on an icon posts its callback message to the owner window with wParam = icon id and
// lParam = WM_LBUTTONDBLCLK. Tests install a fake notification area (FakeTray.h).
#include "platform/WinUser.h"

inline constexpr DWORD NIM_ADD = 0x0;
inline constexpr DWORD NIM_MODIFY = 0x1;
inline constexpr DWORD NIM_DELETE = 0x2;
inline constexpr UINT NIF_MESSAGE = 0x1;
inline constexpr UINT NIF_ICON = 0x2;
inline constexpr UINT NIF_TIP = 0x4;

struct NOTIFYICONDATA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    char szTip[64]; // at most 63 characters and the terminating zero
};
static_assert(sizeof(NOTIFYICONDATA) == 88, "the shell's notify-icon record is 88 bytes");
using PNOTIFYICONDATA = NOTIFYICONDATA*;

// Adds, changes or removes the icon (owner window, icon id). Adding needs cbSize 88 and fails for
// an icon that exists; modifying and deleting fail for one that does not. TRUE on success.
BOOL Shell_NotifyIcon(DWORD dwMessage, PNOTIFYICONDATA lpData);
