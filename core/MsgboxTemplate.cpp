// Resource: dialog template 151, the message box (dialog units, font "MS Sans Serif" 8).
#include "core/MsgboxTemplate.h"

#include "platform/window/DialogTemplate.h"

namespace {

using qv::window::ControlKind;

// The two DUMMY buttons leave 120 - (63 + 50) = 7 units between them and end at 37 + 14 = 51, 7
// above the bottom edge at 58.
const qv::window::DialogControl kControls[] = {
    {.id = IDC_MSGBOX_LINE1,
     .kind = ControlKind::Static,
     .x = 7,
     .y = 6,
     .cx = 220,
     .cy = 8,
     .style = SS_CENTER},
    {.id = IDC_MSGBOX_LINE2,
     .kind = ControlKind::Static,
     .x = 7,
     .y = 15,
     .cx = 220,
     .cy = 8,
     .style = SS_CENTER},
    {.id = IDC_MSGBOX_DUMMY1,
     .kind = ControlKind::PushButton,
     .x = 63,
     .y = 37,
     .cx = 50,
     .cy = 14,
     .text = "DUMMY1"},
    {.id = IDC_MSGBOX_DUMMY2,
     .kind = ControlKind::PushButton,
     .x = 120,
     .y = 37,
     .cx = 50,
     .cy = 14,
     .text = "DUMMY2"},
};

const qv::window::DialogTemplate kMsgbox{
    .id = IDD_MDLMSGBOX,
    .caption = "Title",
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_3DLOOK | DS_SETFONT,
    .cx = 234,
    .cy = 58,
    .font = {"MS Sans Serif", 8},
    .controls = kControls,
};

// Static objects in one source file are initialised in order of definition, so kControls and
// kMsgbox must stay above this line.
const qv::window::DialogTemplateRegistration kRegistered(kMsgbox);

} // namespace
