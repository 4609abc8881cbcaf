// Resource: dialog template 136, the hidden buzzer window (dialog units, font "MS Sans Serif" 8).
#include "core/BeepTemplate.h"

#include "platform/window/DialogTemplate.h"

namespace {

const qv::window::DialogTemplate kBeep{
    .id = IDD_BEEP,
    .caption = "Buzzer Start",
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, // no WS_VISIBLE
    .cx = 188,
    .cy = 63,
    .font = {"MS Sans Serif", 8},
};

const qv::window::DialogTemplateRegistration kRegistered(kBeep);

} // namespace
