#pragma once
// Dialog template 151 of the message box and its control ids.
#include "platform/WinUser.h"

inline constexpr UINT IDD_MDLMSGBOX = 151;
inline constexpr int IDC_MSGBOX_LINE1 = 5001;
inline constexpr int IDC_MSGBOX_LINE2 = 5002;
inline constexpr int IDC_MSGBOX_DUMMY1 = 1005;  // placeholder: size, row and font of the buttons
inline constexpr int IDC_MSGBOX_DUMMY2 = 1006;  // placeholder: its distance from DUMMY1 is the gap
inline constexpr int IDC_MSGBOX_BUTTON1 = 5500; // buttons 1 to 4: 5500 to 5503, also the results
