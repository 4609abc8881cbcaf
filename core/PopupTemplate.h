#pragma once
// Dialog template 102 of the popup message window and its control ids.
#include "platform/WinUser.h"

inline constexpr UINT IDD_POPUP_MSGBOX = 102;
inline constexpr int IDC_POPUP_BUZZEROFF = 1015;
inline constexpr int IDC_POPUP_AFTERHOUR = 1007; // "Show this message after an hour"
inline constexpr int IDC_POPUP_ICON = 1008;
inline constexpr int IDC_POPUP_LINE1 = 6001; // lines 0 to 14: 6001 to 6015
inline constexpr int kPopupLineMax = 15;
