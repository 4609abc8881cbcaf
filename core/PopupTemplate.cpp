// Resource: dialog template 102, the popup message (dialog units, font "MS Sans Serif" 8). The
// window lays itself out in pixels when lines are added; these places only hold until then.
#include "core/PopupTemplate.h"

#include "platform/window/DialogTemplate.h"

namespace {

using qv::window::ControlKind;
using qv::window::DialogControl;

// The lines share one place and differ only in id, so they overlap until the window moves them;
// Line(14) gets 6001 + 14 = 6015.
constexpr DialogControl Line(int index) {
    return {.id = static_cast<UINT>(IDC_POPUP_LINE1 + index),
            .kind = ControlKind::Static,
            .x = 27,
            .y = 5,
            .cx = 140,
            .cy = 10,
            .text = "Watchdog Timer Error",
            .style = SS_CENTER};
}

// The window finds a line's label by adding its index to IDC_POPUP_LINE1, so the ids must run
// without a gap and the number of Line entries must equal kPopupLineMax. An index without a
// control would make adding that line do nothing.
const DialogControl kControls[] = {
    {.id = IDC_POPUP_BUZZEROFF,
     .kind = ControlKind::PushButton,
     .x = 30,
     .y = 24,
     .cx = 50,
     .cy = 14,
     .text = "Buzzer Off"},
    {.id = IDOK,
     .kind = ControlKind::PushButton,
     .x = 92,
     .y = 24,
     .cx = 50,
     .cy = 14,
     .text = "OK",
     .style = BS_DEFPUSHBUTTON},
    Line(0),
    Line(1),
    Line(2),
    Line(3),
    Line(4),
    Line(5),
    Line(6),
    Line(7),
    Line(8),
    Line(9),
    Line(10),
    Line(11),
    Line(12),
    Line(13),
    Line(14),
    {.id = IDC_POPUP_AFTERHOUR,
     .kind = ControlKind::CheckBox,
     .x = 43,
     .y = 14,
     .cx = 128,
     .cy = 10,
     .text = "Show this message after an hour"},
    {.id = IDC_POPUP_ICON, .kind = ControlKind::Icon, .x = 5, .y = 5, .cx = 21, .cy = 20},
};

// The check box ends at 43 + 128 = 171, exactly the template's width. WS_EX_APPWINDOW gives the
// popup its own taskbar button while it is visible.
const qv::window::DialogTemplate kPopup{
    .id = IDD_POPUP_MSGBOX,
    .caption = "Popup Message",
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SYSMODAL | DS_CENTER |
             DS_3DLOOK | DS_SETFONT,
    .exStyle = WS_EX_APPWINDOW,
    .cx = 171,
    .cy = 40,
    .font = {"MS Sans Serif", 8},
    .controls = kControls,
};

// Registered during static initialisation, which follows the order of definition within a file:
// the template and its controls have to come first.
const qv::window::DialogTemplateRegistration kRegistered(kPopup);

} // namespace
