#pragma once
// The platform's own message box, as the data exchange uses it for its prompts: the application's
// name as title, a warning icon, the text and one "OK" button. With QV_MSGBOX_ANSWER set (headless
// runs, end-to-end tests) it shows nothing, prints "msgbox: <title>: <text>" to standard error and
// returns IDOK at once.
#include "platform/WinUser.h"

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;

// IDOK once the operator pressed "OK", IDCANCEL for Escape or the close box.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK | MB_ICONEXCLAMATION, UINT nIDHelp = 0);
