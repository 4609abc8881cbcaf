/*
 * Gives the templates and the page code one set of numbers for the same controls. An id has to be
 * unique only within its own dialog, so some numbers occur twice: 1101 is the sheet's OK button
 * and also IDC_RAS_DOUT on the remote page. A lookup must therefore go to the right window.
 */
#pragma once
// Resource ids of the settings program: the page templates and their controls.
#include "platform/WinUser.h"

inline constexpr UINT IDD_PAGE_WDT = 129;
inline constexpr UINT IDD_PAGE_INPUT = 130;
inline constexpr UINT IDD_PAGE_VOLT = 131;
inline constexpr UINT IDD_PAGE_TEMP = 133;
inline constexpr UINT IDD_PAGE_MISC = 135;
inline constexpr UINT IDD_PAGE_LIGHT = 137;
inline constexpr UINT IDD_PAGE_MIRROR = 146;
inline constexpr UINT IDD_PAGE_REMOTERAS = 153;
inline constexpr UINT IDD_PAGE_SMART = 154;

// Several controls share this id, so it cannot be used to find one of them.
inline constexpr UINT IDC_STATIC = 0xFFFF; // labels and outer group boxes

// The sheet's own buttons.
inline constexpr UINT IDC_SHEET_OK = 1101;
inline constexpr UINT IDC_SHEET_CANCEL = 1102;

// The controls of an error-action group, by role; 0: the group has none.
struct ActionGroupIds {
    // The initialisers below are positional, so reordering these fields would silently give every
    // group wrong roles.
    UINT enable, group, alarm, lamp, buzzer, popup, shutdown, edit;
};
// Read by position, 1008 is the enable box, 1059 the group box, 1009 the alarm box and 1014 the
// edit box.
inline constexpr ActionGroupIds kVoltIds{1008, 1059, 1009, 1010, 1011, 1012, 1013, 1014};
inline constexpr ActionGroupIds kTempIds{1015, 1060, 1016, 1017, 1018, 1019, 1020, 1021};
inline constexpr ActionGroupIds kInput0Ids{1022, 1061, 1023, 1024, 1025, 1026, 1027, 1028};
inline constexpr ActionGroupIds kInput1Ids{1029, 1062, 1030, 1031, 1032, 1033, 1034, 1035};
// The seventh position, shutdown, is 0 here, and code that goes through the roles has to skip it.
inline constexpr ActionGroupIds kLightIds{1052, 1064, 1053, 1054, 1055, 1056, 0, 1057};
// Lamp is 1090 and buzzer 1089, so a role's id cannot be computed by counting up from the enable
// id.
inline constexpr ActionGroupIds kSmartIds{1087, 1093, 1088, 1090, 1089, 1091, 0, 1092};
inline constexpr ActionGroupIds kMirrorIds{1065, 1066, 1067, 1070, 1072, 1069, 0, 1068};
inline constexpr UINT IDC_MISC_ENABLE = 1045;
inline constexpr UINT IDC_MISC_GROUP = 1046;

// Watchdog page.
inline constexpr UINT IDC_WDT_ENABLE = 1036;
inline constexpr UINT IDC_WDT_ALARM = 1037;
inline constexpr UINT IDC_WDT_LAMP = 1038;
inline constexpr UINT IDC_WDT_BUZZER = 1039;
inline constexpr UINT IDC_WDT_POPUP = 1040;
inline constexpr UINT IDC_WDT_SHUTDOWN = 1041;
inline constexpr UINT IDC_WDT_POPEDIT = 1042;
inline constexpr UINT IDC_WDT_TIMEOUT = 1043;
inline constexpr UINT IDC_WDT_RESET = 1044;
// The same number as kInput1Ids.enable, which belongs to a different group of controls.
inline constexpr UINT IDC_WDT_SPIN = 1029;
inline constexpr UINT IDC_WDT_GROUP = 1063;

// Mirror page's turn-off list.
inline constexpr UINT IDC_MIRROR_TURNOFF_LABEL = 1086;
inline constexpr UINT IDC_MIRROR_TURNOFF = 1085;

// Remote access page.
inline constexpr UINT IDC_RAS_ENABLE = 1094;
inline constexpr UINT IDC_RAS_GROUP = 1095;
inline constexpr UINT IDC_RAS_VOLT = 1096;
inline constexpr UINT IDC_RAS_LAMP = 1097;
inline constexpr UINT IDC_RAS_DIN = 1098;
// 1099 is left out of this run, so the ids cannot be walked as one unbroken range.
inline constexpr UINT IDC_RAS_TEMP = 1100;
inline constexpr UINT IDC_RAS_DOUT = 1101;
inline constexpr UINT IDC_RAS_RESET = 1102;
inline constexpr UINT IDC_RAS_ALARM = 1103;
inline constexpr UINT IDC_RAS_ERR = 1104;
inline constexpr UINT IDC_RAS_INTERFACE = 1105;
inline constexpr UINT IDC_RAS_PORT = 1106;
inline constexpr UINT IDC_RAS_FILTER = 1107;
inline constexpr UINT IDC_RAS_SERVER1 = 1108;
inline constexpr UINT IDC_RAS_SERVER2 = 1109;
