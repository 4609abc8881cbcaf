// Resource: dialog templates 129 (supervisor mode), 104 (user mode) and 131 (notice window), in
// dialog units of "MS Sans Serif" (8 points here: the same 6 x 13 base units as the original 9, in
// a desktop face that is wider). The main windows have no WS_VISIBLE: they start hidden.
#include "monitor/MonitorIds.h"
#include "platform/window/Afx.h"

namespace {

using K = ControlKind;
constexpr UINT S = IDC_UNNAMED;
constexpr DWORD kBox = ES_READONLY;                 // status, value and limit boxes
constexpr DWORD kList = LVS_REPORT | LVS_SINGLESEL; // the SMART list
constexpr DWORD kMainStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_3DLOOK | DS_CENTER;
constexpr qv::window::DialogFont kFont{"MS Sans Serif", 8};

// Supervisor mode: status, value and limits of every channel, watchdog, backlight, mirror, SMART.
const DialogControl kSupervisorControls[] = {
    {S, K::GroupBox, 7, 0, 261, 94, "Voltage"},
    {S, K::Static, 58, 6, 50, 8, "Status"},
    {S, K::Static, 110, 6, 53, 8, "Value"},
    {S, K::Static, 164, 6, 54, 8, "Upper Limit"},
    {S, K::Static, 219, 6, 48, 8, "Lower Limit"},
    {1003, K::Static, 13, 16, 40, 8, "+3.3V"},
    {1006, K::Edit, 58, 14, 43, 12, "", kBox},
    {1007, K::Edit, 109, 14, 43, 12, "", kBox},
    {1010, K::Edit, 164, 14, 43, 12, "", kBox},
    {1011, K::Edit, 219, 14, 43, 12, "", kBox},
    {1005, K::Static, 13, 27, 40, 8, "+5V"},
    {1012, K::Edit, 58, 25, 43, 12, "", kBox},
    {1013, K::Edit, 109, 25, 43, 12, "", kBox},
    {1014, K::Edit, 164, 25, 43, 12, "", kBox},
    {1015, K::Edit, 219, 25, 43, 12, "", kBox},
    {1008, K::Static, 13, 38, 40, 8, "+12V"},
    {1016, K::Edit, 58, 36, 43, 12, "", kBox},
    {1017, K::Edit, 109, 36, 43, 12, "", kBox},
    {1018, K::Edit, 164, 36, 43, 12, "", kBox},
    {1019, K::Edit, 219, 36, 43, 12, "", kBox},
    {1009, K::Static, 13, 49, 40, 8, "-5V"},
    {1020, K::Edit, 58, 47, 43, 12, "", kBox},
    {1021, K::Edit, 109, 47, 43, 12, "", kBox},
    {1022, K::Edit, 164, 47, 43, 12, "", kBox},
    {1023, K::Edit, 219, 47, 43, 12, "", kBox},
    {1032, K::Static, 13, 60, 40, 8, "-12V"},
    {1024, K::Edit, 58, 58, 43, 12, "", kBox},
    {1025, K::Edit, 109, 58, 43, 12, "", kBox},
    {1026, K::Edit, 164, 58, 43, 12, "", kBox},
    {1027, K::Edit, 219, 58, 43, 12, "", kBox},
    {1033, K::Static, 13, 71, 40, 8, "VcoreA"},
    {1028, K::Edit, 58, 69, 43, 12, "", kBox},
    {1029, K::Edit, 109, 69, 43, 12, "", kBox},
    {1030, K::Edit, 164, 69, 43, 12, "", kBox},
    {1031, K::Edit, 219, 69, 43, 12, "", kBox},
    {1069, K::Static, 13, 82, 40, 8, "VcoreB"},
    {1068, K::Edit, 58, 80, 43, 12, "", kBox},
    {1067, K::Edit, 109, 80, 43, 12, "", kBox},
    {1066, K::Edit, 164, 80, 43, 12, "", kBox},
    {1065, K::Edit, 219, 80, 43, 12, "", kBox},

    {S, K::GroupBox, 7, 94, 261, 40, "Temperature"},
    {S, K::Static, 58, 100, 50, 8, "Status"},
    {S, K::Static, 110, 100, 53, 8, "Value"},
    {S, K::Static, 164, 100, 54, 8, "Upper Limit"},
    {1042, K::Static, 13, 111, 40, 8, "System"},
    {1048, K::Edit, 58, 109, 43, 12, "", kBox},
    {1049, K::Edit, 109, 109, 43, 12, "", kBox},
    {1050, K::Edit, 164, 109, 43, 12, "", kBox},
    {1046, K::Static, 13, 122, 40, 8, "CPU"},
    {1052, K::Edit, 58, 120, 43, 12, "", kBox},
    {1053, K::Edit, 109, 120, 43, 12, "", kBox},
    {1054, K::Edit, 164, 120, 43, 12, "", kBox},

    {S, K::GroupBox, 7, 134, 127, 24, "Watchdog Timer"},
    {1103, K::Static, 13, 146, 40, 8, "Status"},
    {1004, K::Edit, 58, 144, 43, 12, "", kBox},
    {S, K::GroupBox, 141, 134, 127, 24, "Backlight"},
    {1104, K::Static, 147, 146, 40, 8, "Status"},
    {1059, K::Edit, 193, 144, 43, 12, "", kBox},

    {S, K::GroupBox, 7, 158, 261, 34, "Gemel Disk"},
    {1087, K::Static, 13, 177, 25, 8, "Status"},
    {1088, K::Static, 40, 167, 45, 8, "Mirror System"},
    {1089, K::Static, 85, 167, 45, 8, "Master Disk"},
    {1090, K::Static, 130, 167, 45, 8, "Slave Disk"},
    {1091, K::Static, 175, 167, 45, 8, "Active Disk"},
    {1060, K::Edit, 39, 176, 43, 12, "", kBox},
    {1061, K::Edit, 85, 176, 43, 12, "", kBox},
    {1062, K::Edit, 130, 176, 43, 12, "", kBox},
    {1063, K::Edit, 174, 176, 43, 12, "", kBox},
    {IDC_GMLVIEW, K::PushButton, 220, 175, 45, 14, "GMLVIEW"},

    {S, K::GroupBox, 7, 192, 261, 47, "SMART"},
    {IDC_SMART_LIST, K::ListView, 14, 202, 246, 34, "", kList},

    {IDC_BUZZER_OFF, K::PushButton, 7, 241, 50, 14, "Buzzer Off"},
    {IDC_RESET, K::PushButton, 58, 241, 50, 14, "Reset"},
    {IDC_MINIMIZE, K::PushButton, 166, 241, 50, 14, "Minimize"},
    {IDC_CLOSE, K::PushButton, 218, 241, 50, 14, "Close", BS_DEFPUSHBUTTON},
};

// User mode: the status of every channel, no values, limits or watchdog.
const DialogControl kUserControls[] = {
    {S, K::GroupBox, 6, 10, 129, 52, "Temperature"},
    {S, K::Static, 80, 20, 47, 8, "Status"},
    {1067, K::Static, 14, 32, 61, 12, "System"},
    {1076, K::Edit, 80, 30, 47, 14, "", kBox},
    {1068, K::Static, 14, 45, 61, 12, "CPU"},
    {1077, K::Edit, 80, 43, 47, 13, "", kBox},

    {S, K::GroupBox, 6, 82, 129, 38, "Backlight"},
    {1105, K::Static, 14, 101, 61, 12, "Status"},
    {1084, K::Edit, 80, 99, 47, 14, "", kBox},

    {S, K::GroupBox, 142, 4, 125, 116, "Voltage"},
    {S, K::Static, 200, 14, 47, 8, "Status     "},
    {1069, K::Static, 154, 26, 37, 12, "+3.3V"},
    {1078, K::Edit, 200, 24, 47, 14, "", kBox},
    {1070, K::Static, 154, 39, 37, 12, "+5V"},
    {1079, K::Edit, 200, 37, 47, 14, "", kBox},
    {1071, K::Static, 154, 52, 37, 12, "+12V"},
    {1080, K::Edit, 200, 50, 47, 14, "", kBox},
    {1072, K::Static, 154, 65, 37, 12, "-5V"},
    {1081, K::Edit, 200, 63, 47, 14, "", kBox},
    {1073, K::Static, 154, 78, 37, 12, "-12V"},
    {1082, K::Edit, 200, 76, 47, 14, "", kBox},
    {1074, K::Static, 154, 91, 37, 12, "VcoreA"},
    {1083, K::Edit, 200, 89, 47, 13, "", kBox},
    {1097, K::Static, 154, 104, 37, 12, "VcoreB"},
    {1098, K::Edit, 200, 102, 47, 13, "", kBox},

    {1088, K::GroupBox, 6, 123, 262, 44, "Gemel Disk"},
    {1091, K::Static, 14, 149, 34, 12, "Status"},
    {1092, K::Static, 50, 135, 54, 12, "Mirror System"},
    {1094, K::Static, 105, 135, 54, 12, "Master Disk"},
    {1095, K::Static, 160, 135, 54, 12, "Slave Disk"},
    {1096, K::Static, 215, 135, 50, 12, "Active Disk"},
    {1087, K::Edit, 50, 147, 47, 14, "", kBox},
    {1089, K::Edit, 105, 147, 47, 14, "", kBox},
    {1090, K::Edit, 160, 147, 47, 14, "", kBox},
    {1093, K::Edit, 215, 147, 47, 14, "", kBox},

    {S, K::GroupBox, 6, 169, 262, 50, "SMART"},
    {IDC_SMART_LIST, K::ListView, 13, 180, 248, 34, "", kList},

    {IDC_BUZZER_OFF, K::PushButton, 6, 221, 47, 15, "Buzzer Off"},
    {IDC_RESET, K::PushButton, 55, 221, 47, 15, "Reset"},
    {IDC_MINIMIZE, K::PushButton, 169, 221, 47, 15, "Minimize"},
    {IDC_CLOSE, K::PushButton, 218, 221, 50, 15, "Close", BS_DEFPUSHBUTTON},
};

const DialogControl kNoticeControls[] = {
    {IDOK, K::PushButton, 30, 38, 50, 14, "OK", BS_DEFPUSHBUTTON},
    {IDC_NOTICE_ICON, K::Icon, 7, 7, 18, 21, ""},
    {IDC_NOTICE_TEXT, K::Static, 39, 14, 65, 8, "Message"},
};

const DialogTemplate kSupervisor{.id = IDD_MONITOR_SUPERVISOR,
                                 .caption = "Orvane Administrator",
                                 .style = kMainStyle,
                                 .cx = 275,
                                 .cy = 259,
                                 .font = kFont,
                                 .controls = kSupervisorControls};
const DialogTemplate kUser{.id = IDD_MONITOR_USER,
                           .caption = "Orvane",
                           .style = kMainStyle,
                           .exStyle = WS_EX_APPWINDOW,
                           .cx = 275,
                           .cy = 243,
                           .font = kFont,
                           .controls = kUserControls};
const DialogTemplate kNotice{.id = IDD_NOTICE,
                             .caption = "Orvane",
                             .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                             .cx = 111,
                             .cy = 59,
                             .font = kFont,
                             .controls = kNoticeControls};

const DialogTemplateRegistration kSupervisorRegistered(kSupervisor);
const DialogTemplateRegistration kUserRegistered(kUser);
const DialogTemplateRegistration kNoticeRegistered(kNotice);

} // namespace
