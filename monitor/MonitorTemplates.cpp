// Resource: dialog templates 129 (supervisor mode), 104 (user mode) and 131 (notice window), in
// dialog units of "MS Sans Serif" (8 points here: the same 6 x 13 base units as the original 9, in
// a desktop face that is wider). The main windows have no WS_VISIBLE: they start hidden.
#include "monitor/MonitorIds.h"
#include "platform/window/Afx.h"

namespace {

using K = ControlKind;
// Controls sharing this number cannot be told apart by it, so it suits only headings and frames
// that no code has to find. Anything to be looked up needs a number of its own: the "Gemel Disk"
// frame has IDC_USER_MIRROR_GROUP in user mode but only this one in supervisor mode.
constexpr UINT S = IDC_UNNAMED;
// Read-only stops typing but not the program, which can still set the text. The boxes start empty
// and so show nothing until they are first filled.
constexpr DWORD kBox = ES_READONLY;                 // status, value and limit boxes
// Report view shows rows under column headings, with one row selectable at a time. The templates
// give the list neither columns nor rows, so both have to be added at run time.
constexpr DWORD kList = LVS_REPORT | LVS_SINGLESEL; // the SMART list
// There is no sizing border and no maximize box: every control has a fixed place, and nothing here
// would move one if the window grew. WS_SYSMENU must stay along with WS_MINIMIZEBOX, as a caption
// shows its buttons only with it.
constexpr DWORD kMainStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_3DLOOK | DS_CENTER;
// The font sets the scale of every number in these tables: a horizontal unit is a quarter of its
// average character width, a vertical one an eighth of its height. With the 6 x 13 base, the
// supervisor window's 275 x 259 units come to about 412 x 421 pixels (275 * 6 / 4 and 259 * 13 /
// 8). Another face or size therefore rescales all three windows at once.
constexpr qv::window::DialogFont kFont{"MS Sans Serif", 8};

// Supervisor mode: status, value and limits of every channel, watchdog, backlight, mirror, SMART.
const DialogControl kSupervisorControls[] = {
    {S, K::GroupBox, 7, 0, 261, 94, "Voltage"},
    {S, K::Static, 58, 6, 50, 8, "Status"},
    {S, K::Static, 110, 6, 53, 8, "Value"},
    {S, K::Static, 164, 6, 54, 8, "Upper Limit"},
    {S, K::Static, 219, 6, 48, 8, "Lower Limit"},
    {IDC_33V_LABEL, K::Static, 13, 16, 40, 8, "+3.3V"},
    {IDC_33V_STATUS, K::Edit, 58, 14, 43, 12, "", kBox},
    {IDC_33V_VALUE, K::Edit, 109, 14, 43, 12, "", kBox},
    {IDC_33V_UPPER, K::Edit, 164, 14, 43, 12, "", kBox},
    {IDC_33V_LOWER, K::Edit, 219, 14, 43, 12, "", kBox},
    {IDC_5V_LABEL, K::Static, 13, 27, 40, 8, "+5V"},
    {IDC_5V_STATUS, K::Edit, 58, 25, 43, 12, "", kBox},
    {IDC_5V_VALUE, K::Edit, 109, 25, 43, 12, "", kBox},
    {IDC_5V_UPPER, K::Edit, 164, 25, 43, 12, "", kBox},
    {IDC_5V_LOWER, K::Edit, 219, 25, 43, 12, "", kBox},
    {IDC_12V_LABEL, K::Static, 13, 38, 40, 8, "+12V"},
    {IDC_12V_STATUS, K::Edit, 58, 36, 43, 12, "", kBox},
    {IDC_12V_VALUE, K::Edit, 109, 36, 43, 12, "", kBox},
    {IDC_12V_UPPER, K::Edit, 164, 36, 43, 12, "", kBox},
    {IDC_12V_LOWER, K::Edit, 219, 36, 43, 12, "", kBox},
    {IDC_MINUS5V_LABEL, K::Static, 13, 49, 40, 8, "-5V"},
    {IDC_MINUS5V_STATUS, K::Edit, 58, 47, 43, 12, "", kBox},
    {IDC_MINUS5V_VALUE, K::Edit, 109, 47, 43, 12, "", kBox},
    {IDC_MINUS5V_UPPER, K::Edit, 164, 47, 43, 12, "", kBox},
    {IDC_MINUS5V_LOWER, K::Edit, 219, 47, 43, 12, "", kBox},
    {IDC_MINUS12V_LABEL, K::Static, 13, 60, 40, 8, "-12V"},
    {IDC_MINUS12V_STATUS, K::Edit, 58, 58, 43, 12, "", kBox},
    {IDC_MINUS12V_VALUE, K::Edit, 109, 58, 43, 12, "", kBox},
    {IDC_MINUS12V_UPPER, K::Edit, 164, 58, 43, 12, "", kBox},
    {IDC_MINUS12V_LOWER, K::Edit, 219, 58, 43, 12, "", kBox},
    {IDC_VCOREA_LABEL, K::Static, 13, 71, 40, 8, "VcoreA"},
    {IDC_VCOREA_STATUS, K::Edit, 58, 69, 43, 12, "", kBox},
    {IDC_VCOREA_VALUE, K::Edit, 109, 69, 43, 12, "", kBox},
    {IDC_VCOREA_UPPER, K::Edit, 164, 69, 43, 12, "", kBox},
    {IDC_VCOREA_LOWER, K::Edit, 219, 69, 43, 12, "", kBox},
    {IDC_VCOREB_LABEL, K::Static, 13, 82, 40, 8, "VcoreB"},
    {IDC_VCOREB_STATUS, K::Edit, 58, 80, 43, 12, "", kBox},
    {IDC_VCOREB_VALUE, K::Edit, 109, 80, 43, 12, "", kBox},
    {IDC_VCOREB_UPPER, K::Edit, 164, 80, 43, 12, "", kBox},
    {IDC_VCOREB_LOWER, K::Edit, 219, 80, 43, 12, "", kBox},

    {S, K::GroupBox, 7, 94, 261, 40, "Temperature"},
    {S, K::Static, 58, 100, 50, 8, "Status"},
    {S, K::Static, 110, 100, 53, 8, "Value"},
    {S, K::Static, 164, 100, 54, 8, "Upper Limit"},
    {IDC_SYSTEM_LABEL, K::Static, 13, 111, 40, 8, "System"},
    {IDC_SYSTEM_STATUS, K::Edit, 58, 109, 43, 12, "", kBox},
    {IDC_SYSTEM_VALUE, K::Edit, 109, 109, 43, 12, "", kBox},
    {IDC_SYSTEM_UPPER, K::Edit, 164, 109, 43, 12, "", kBox},
    {IDC_CPU_LABEL, K::Static, 13, 122, 40, 8, "CPU"},
    {IDC_CPU_STATUS, K::Edit, 58, 120, 43, 12, "", kBox},
    {IDC_CPU_VALUE, K::Edit, 109, 120, 43, 12, "", kBox},
    {IDC_CPU_UPPER, K::Edit, 164, 120, 43, 12, "", kBox},

    {S, K::GroupBox, 7, 134, 127, 24, "Watchdog Timer"},
    {IDC_WDT_LABEL, K::Static, 13, 146, 40, 8, "Status"},
    {IDC_WDT_STATUS, K::Edit, 58, 144, 43, 12, "", kBox},
    {S, K::GroupBox, 141, 134, 127, 24, "Backlight"},
    {IDC_LIGHT_LABEL, K::Static, 147, 146, 40, 8, "Status"},
    {IDC_LIGHT_STATUS, K::Edit, 193, 144, 43, 12, "", kBox},

    {S, K::GroupBox, 7, 158, 261, 34, "Gemel Disk"},
    {IDC_MIRROR_LABEL, K::Static, 13, 177, 25, 8, "Status"},
    {IDC_MIRROR_SYSTEM_LABEL, K::Static, 40, 167, 45, 8, "Mirror System"},
    {IDC_MIRROR_MASTER_LABEL, K::Static, 85, 167, 45, 8, "Master Disk"},
    {IDC_MIRROR_SLAVE_LABEL, K::Static, 130, 167, 45, 8, "Slave Disk"},
    {IDC_MIRROR_ACTIVE_LABEL, K::Static, 175, 167, 45, 8, "Active Disk"},
    {IDC_MIRROR_ARRAY, K::Edit, 39, 176, 43, 12, "", kBox},
    {IDC_MIRROR_MASTER, K::Edit, 85, 176, 43, 12, "", kBox},
    {IDC_MIRROR_SLAVE, K::Edit, 130, 176, 43, 12, "", kBox},
    {IDC_MIRROR_ACTIVE, K::Edit, 174, 176, 43, 12, "", kBox},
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
    {IDC_USER_SYSTEM_LABEL, K::Static, 14, 32, 61, 12, "System"},
    {IDC_USER_SYSTEM_STATUS, K::Edit, 80, 30, 47, 14, "", kBox},
    {IDC_USER_CPU_LABEL, K::Static, 14, 45, 61, 12, "CPU"},
    {IDC_USER_CPU_STATUS, K::Edit, 80, 43, 47, 13, "", kBox},

    {S, K::GroupBox, 6, 82, 129, 38, "Backlight"},
    {IDC_USER_LIGHT_LABEL, K::Static, 14, 101, 61, 12, "Status"},
    {IDC_USER_LIGHT_STATUS, K::Edit, 80, 99, 47, 14, "", kBox},

    {S, K::GroupBox, 142, 4, 125, 116, "Voltage"},
    {S, K::Static, 200, 14, 47, 8, "Status     "},
    {IDC_USER_33V_LABEL, K::Static, 154, 26, 37, 12, "+3.3V"},
    {IDC_USER_33V_STATUS, K::Edit, 200, 24, 47, 14, "", kBox},
    {IDC_USER_5V_LABEL, K::Static, 154, 39, 37, 12, "+5V"},
    {IDC_USER_5V_STATUS, K::Edit, 200, 37, 47, 14, "", kBox},
    {IDC_USER_12V_LABEL, K::Static, 154, 52, 37, 12, "+12V"},
    {IDC_USER_12V_STATUS, K::Edit, 200, 50, 47, 14, "", kBox},
    {IDC_USER_MINUS5V_LABEL, K::Static, 154, 65, 37, 12, "-5V"},
    {IDC_USER_MINUS5V_STATUS, K::Edit, 200, 63, 47, 14, "", kBox},
    {IDC_USER_MINUS12V_LABEL, K::Static, 154, 78, 37, 12, "-12V"},
    {IDC_USER_MINUS12V_STATUS, K::Edit, 200, 76, 47, 14, "", kBox},
    {IDC_USER_VCOREA_LABEL, K::Static, 154, 91, 37, 12, "VcoreA"},
    {IDC_USER_VCOREA_STATUS, K::Edit, 200, 89, 47, 13, "", kBox},
    {IDC_USER_VCOREB_LABEL, K::Static, 154, 104, 37, 12, "VcoreB"},
    {IDC_USER_VCOREB_STATUS, K::Edit, 200, 102, 47, 13, "", kBox},

    {IDC_USER_MIRROR_GROUP, K::GroupBox, 6, 123, 262, 44, "Gemel Disk"},
    {IDC_USER_MIRROR_LABEL, K::Static, 14, 149, 34, 12, "Status"},
    {IDC_USER_MIRROR_SYSTEM_LABEL, K::Static, 50, 135, 54, 12, "Mirror System"},
    {IDC_USER_MIRROR_MASTER_LABEL, K::Static, 105, 135, 54, 12, "Master Disk"},
    {IDC_USER_MIRROR_SLAVE_LABEL, K::Static, 160, 135, 54, 12, "Slave Disk"},
    {IDC_USER_MIRROR_ACTIVE_LABEL, K::Static, 215, 135, 50, 12, "Active Disk"},
    {IDC_USER_MIRROR_ARRAY, K::Edit, 50, 147, 47, 14, "", kBox},
    {IDC_USER_MIRROR_MASTER, K::Edit, 105, 147, 47, 14, "", kBox},
    {IDC_USER_MIRROR_SLAVE, K::Edit, 160, 147, 47, 14, "", kBox},
    {IDC_USER_MIRROR_ACTIVE, K::Edit, 215, 147, 47, 14, "", kBox},

    {S, K::GroupBox, 6, 169, 262, 50, "SMART"},
    {IDC_SMART_LIST, K::ListView, 13, 180, 248, 34, "", kList},

    {IDC_BUZZER_OFF, K::PushButton, 6, 221, 47, 15, "Buzzer Off"},
    {IDC_RESET, K::PushButton, 55, 221, 47, 15, "Reset"},
    {IDC_MINIMIZE, K::PushButton, 169, 221, 47, 15, "Minimize"},
    {IDC_CLOSE, K::PushButton, 218, 221, 50, 15, "Close", BS_DEFPUSHBUTTON},
};

// IDOK is the standard number of a dialog's OK button. The text control is 65 x 8 units, which is
// one line of about 16 average characters (65 / 4); kStoreNotice has 15 and kEventLogNotice 16, so
// a longer notice needs a wider control, and its right edge at 39 + 65 = 104 leaves only 7 units
// of the window's 111.
const DialogControl kNoticeControls[] = {
    {IDOK, K::PushButton, 30, 38, 50, 14, "OK", BS_DEFPUSHBUTTON},
    {IDC_NOTICE_ICON, K::Icon, 7, 7, 18, 21, ""},
    {IDC_NOTICE_TEXT, K::Static, 39, 14, 65, 8, "Message"},
};

// The size has to follow the control table by hand. Channel rows are 11 units apart with boxes 12
// high, so neighbouring boxes overlap by one unit. The bottom buttons end at 241 + 14 = 255, 4
// units above the lower edge. One more voltage row would push everything below it down by 11 and
// need a cy of 270.
const DialogTemplate kSupervisor{.id = IDD_MONITOR_SUPERVISOR,
                                 .caption = "Orvane Administrator",
                                 .style = kMainStyle,
                                 .cx = 275,
                                 .cy = 259,
                                 .font = kFont,
                                 .controls = kSupervisorControls};
// Only the four buttons and the SMART list keep their numbers from the supervisor template. Others
// are reused for different controls: 1087 is the mirror status label there and the array status
// box here, so code must know which template is open before it uses a number. There is no GMLVIEW
// button here to look up. WS_EX_APPWINDOW asks for a taskbar button while the window is visible,
// even if it has an owner.
const DialogTemplate kUser{.id = IDD_MONITOR_USER,
                           .caption = "Orvane",
                           .style = kMainStyle,
                           .exStyle = WS_EX_APPWINDOW,
                           .cx = 275,
                           .cy = 243,
                           .font = kFont,
                           .controls = kUserControls};
// DS_MODALFRAME gives only the border of a modal box; whether the window is modal depends on how
// it is opened. Unlike the main windows it has neither DS_CENTER nor a minimize box.
const DialogTemplate kNotice{.id = IDD_NOTICE,
                             .caption = "Orvane",
                             .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                             .cx = 111,
                             .cy = 59,
                             .font = kFont,
                             .controls = kNoticeControls};

// These objects exist for their constructors, which run during static initialization without any
// call. They must stay below the templates, because objects in one file are initialized in the
// order they are defined. The order between files is not fixed, so no other file's static
// initializer may count on a template being registered. Nothing here is visible outside the file,
// so from a static library the linker would take it in only if told to.
const DialogTemplateRegistration kSupervisorRegistered(kSupervisor);
// Both main templates are registered in every run; the mode is not looked at here.
const DialogTemplateRegistration kUserRegistered(kUser);
const DialogTemplateRegistration kNoticeRegistered(kNotice);

} // namespace
