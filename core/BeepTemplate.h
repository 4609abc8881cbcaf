#pragma once
// Dialog template 136 of the buzzer window: no controls, never shown.
#include "platform/WinUser.h"

inline constexpr UINT IDD_BEEP = 136;
