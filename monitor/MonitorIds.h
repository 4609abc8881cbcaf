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

// Supervisor mode (129): one row per voltage and temperature -- label, status, value, upper and
// lower limit (the temperatures have no lower limit).
inline constexpr int IDC_33V_LABEL = 1003;
inline constexpr int IDC_33V_STATUS = 1006;
inline constexpr int IDC_33V_VALUE = 1007;
inline constexpr int IDC_33V_UPPER = 1010;
inline constexpr int IDC_33V_LOWER = 1011;
inline constexpr int IDC_5V_LABEL = 1005;
inline constexpr int IDC_5V_STATUS = 1012;
inline constexpr int IDC_5V_VALUE = 1013;
inline constexpr int IDC_5V_UPPER = 1014;
inline constexpr int IDC_5V_LOWER = 1015;
inline constexpr int IDC_12V_LABEL = 1008;
inline constexpr int IDC_12V_STATUS = 1016;
inline constexpr int IDC_12V_VALUE = 1017;
inline constexpr int IDC_12V_UPPER = 1018;
inline constexpr int IDC_12V_LOWER = 1019;
inline constexpr int IDC_MINUS5V_LABEL = 1009;
inline constexpr int IDC_MINUS5V_STATUS = 1020;
inline constexpr int IDC_MINUS5V_VALUE = 1021;
inline constexpr int IDC_MINUS5V_UPPER = 1022;
inline constexpr int IDC_MINUS5V_LOWER = 1023;
inline constexpr int IDC_MINUS12V_LABEL = 1032;
inline constexpr int IDC_MINUS12V_STATUS = 1024;
inline constexpr int IDC_MINUS12V_VALUE = 1025;
inline constexpr int IDC_MINUS12V_UPPER = 1026;
inline constexpr int IDC_MINUS12V_LOWER = 1027;
inline constexpr int IDC_VCOREA_LABEL = 1033;
inline constexpr int IDC_VCOREA_STATUS = 1028;
inline constexpr int IDC_VCOREA_VALUE = 1029;
inline constexpr int IDC_VCOREA_UPPER = 1030;
inline constexpr int IDC_VCOREA_LOWER = 1031;
inline constexpr int IDC_VCOREB_LABEL = 1069;
inline constexpr int IDC_VCOREB_STATUS = 1068;
inline constexpr int IDC_VCOREB_VALUE = 1067;
inline constexpr int IDC_VCOREB_UPPER = 1066;
inline constexpr int IDC_VCOREB_LOWER = 1065;
inline constexpr int IDC_SYSTEM_LABEL = 1042;
inline constexpr int IDC_SYSTEM_STATUS = 1048;
inline constexpr int IDC_SYSTEM_VALUE = 1049;
inline constexpr int IDC_SYSTEM_UPPER = 1050;
inline constexpr int IDC_CPU_LABEL = 1046;
inline constexpr int IDC_CPU_STATUS = 1052;
inline constexpr int IDC_CPU_VALUE = 1053;
inline constexpr int IDC_CPU_UPPER = 1054;
// Supervisor mode: watchdog and backlight rows.
inline constexpr int IDC_WDT_LABEL = 1103;
inline constexpr int IDC_WDT_STATUS = 1004;
inline constexpr int IDC_LIGHT_LABEL = 1104;
inline constexpr int IDC_LIGHT_STATUS = 1059;
// Supervisor mode: the mirror set's labels (status, mirror system, master, slave, active disk)
// and boxes (array status, master, slave, active disk).
inline constexpr int IDC_MIRROR_LABEL = 1087;
inline constexpr int IDC_MIRROR_SYSTEM_LABEL = 1088;
inline constexpr int IDC_MIRROR_MASTER_LABEL = 1089;
inline constexpr int IDC_MIRROR_SLAVE_LABEL = 1090;
inline constexpr int IDC_MIRROR_ACTIVE_LABEL = 1091;
inline constexpr int IDC_MIRROR_ARRAY = 1060;
inline constexpr int IDC_MIRROR_MASTER = 1061;
inline constexpr int IDC_MIRROR_SLAVE = 1062;
inline constexpr int IDC_MIRROR_ACTIVE = 1063;

// User mode (104): label and status box of each voltage and temperature, and the backlight row.
// The same numbers name other controls than in 129.
inline constexpr int IDC_USER_33V_LABEL = 1069;
inline constexpr int IDC_USER_33V_STATUS = 1078;
inline constexpr int IDC_USER_5V_LABEL = 1070;
inline constexpr int IDC_USER_5V_STATUS = 1079;
inline constexpr int IDC_USER_12V_LABEL = 1071;
inline constexpr int IDC_USER_12V_STATUS = 1080;
inline constexpr int IDC_USER_MINUS5V_LABEL = 1072;
inline constexpr int IDC_USER_MINUS5V_STATUS = 1081;
inline constexpr int IDC_USER_MINUS12V_LABEL = 1073;
inline constexpr int IDC_USER_MINUS12V_STATUS = 1082;
inline constexpr int IDC_USER_VCOREA_LABEL = 1074;
inline constexpr int IDC_USER_VCOREA_STATUS = 1083;
inline constexpr int IDC_USER_VCOREB_LABEL = 1097;
inline constexpr int IDC_USER_VCOREB_STATUS = 1098;
inline constexpr int IDC_USER_SYSTEM_LABEL = 1067;
inline constexpr int IDC_USER_SYSTEM_STATUS = 1076;
inline constexpr int IDC_USER_CPU_LABEL = 1068;
inline constexpr int IDC_USER_CPU_STATUS = 1077;
inline constexpr int IDC_USER_LIGHT_LABEL = 1105;
inline constexpr int IDC_USER_LIGHT_STATUS = 1084;
// User mode: the mirror set's group, labels and boxes, in the order of supervisor mode.
inline constexpr int IDC_USER_MIRROR_GROUP = 1088;
inline constexpr int IDC_USER_MIRROR_LABEL = 1091;
inline constexpr int IDC_USER_MIRROR_SYSTEM_LABEL = 1092;
inline constexpr int IDC_USER_MIRROR_MASTER_LABEL = 1094;
inline constexpr int IDC_USER_MIRROR_SLAVE_LABEL = 1095;
inline constexpr int IDC_USER_MIRROR_ACTIVE_LABEL = 1096;
inline constexpr int IDC_USER_MIRROR_ARRAY = 1087;
inline constexpr int IDC_USER_MIRROR_MASTER = 1089;
inline constexpr int IDC_USER_MIRROR_SLAVE = 1090;
inline constexpr int IDC_USER_MIRROR_ACTIVE = 1093;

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
// Runs only while a modal box opened from inside the poll is open: it reloads the watchdog.
inline constexpr UINT kWatchdogKeeperTimerId = 2;
inline constexpr UINT kPollMs = 1000;
inline constexpr UINT kPollAfterShutdownMs = 10000;

// The notice while the settings store cannot be read; short, the notice's text box is small.
inline constexpr const char* kStoreNotice = "Settings Error.";
inline constexpr const char* kEventLogNotice = "Event Log Error.";
inline constexpr const char* kEventLogFullNotice = "Disk Full.";
// The store can be read but holds none of the monitor's settings: all monitoring is off.
inline constexpr const char* kSettingsMissingNotice = "No Settings.";
// A monitored item's driver calls fail: the window shows it as it was.
inline constexpr const char* kDriverNotice = "Driver Error.";
