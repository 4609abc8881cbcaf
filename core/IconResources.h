#pragma once
// Resource: the programs' own icons, registered in the window layer's icon table at load.
#include "platform/WinUser.h"

inline constexpr UINT IDR_MAINFRAME = 128;   // the window's icon
inline constexpr UINT IDI_TRAY_NORMAL = 133; // tray: monitoring, no error seen
inline constexpr UINT IDI_TRAY_ERROR = 140;  // tray: an error was seen since start or the last reset
