#pragma once
// Resource numbers of the monitor: its dialog templates, the controls its code names, and its
// window messages.
#include "platform/WinUser.h"

inline constexpr UINT IDD_MONITOR_SUPERVISOR = 129; // supervisor mode
inline constexpr UINT IDD_MONITOR_USER = 104;       // user mode
inline constexpr UINT IDD_NOTICE = 131;             // notice window of the remote service

// Buttons of both main templates (GMLVIEW only in supervisor mode).
inline constexpr int IDC_BUZZER_OFF = 3;
inline constexpr int IDC_RESET = 5;
inline constexpr int IDC_GMLVIEW = 6;
inline constexpr int IDC_CLOSE = 1001;
inline constexpr int IDC_MINIMIZE = 1055;
inline constexpr int IDC_SMART_LIST = 1102;

// Supervisor mode: watchdog and backlight rows.
inline constexpr int IDC_WDT_LABEL = 1103;
inline constexpr int IDC_WDT_STATUS = 1004;
inline constexpr int IDC_LIGHT_LABEL = 1104;
inline constexpr int IDC_LIGHT_STATUS = 1059;
// User mode: backlight row.
inline constexpr int IDC_USER_LIGHT_LABEL = 1105;
inline constexpr int IDC_USER_LIGHT_STATUS = 1084;

// Notice window.
inline constexpr int IDC_NOTICE_ICON = 1109;
inline constexpr int IDC_NOTICE_TEXT = 1110;

// Unnamed statics and group boxes.
inline constexpr UINT IDC_UNNAMED = 0xFFFF;

// The tray icon's callback.
inline constexpr UINT WM_TRAY_NOTIFY = WM_USER + 1; // 1025
// SIGTERM or SIGINT arrived: end as a confirmed Close does.
inline constexpr UINT WM_TERMINATION_SIGNAL = WM_USER + 2;

inline constexpr UINT kPollTimerId = 1;
inline constexpr UINT kPollMs = 1000;
inline constexpr UINT kPollAfterShutdownMs = 10000;
