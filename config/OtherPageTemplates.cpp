// Resource: the templates of the pages with controls of their own -- 129 Watchdog Timer, 146
// Mirror and 153 Remote RAS (dialog units, "MS Sans Serif" 8). The order of the rows is the
// controls' z-order, which the remote page's enabling walks.
#include "config/ConfigIds.h"
#include "platform/window/Afx.h"

namespace {

using K = ControlKind;
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION;
// UDS_AUTOBUDDY takes the control just before the spin in z-order as its buddy, and
// UDS_SETBUDDYINT writes the position into it as text. UDS_WRAP continues from one end of the
// range at the other.
constexpr DWORD kSpinStyle = UDS_WRAP | UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// The timeout edit must stay directly before the spin, or the spin would pair with another
// control. The edit covers x 87 to 127 and the spin starts at 126, so they overlap by one unit and
// look joined.
const DialogControl kWdt[] = {
    {IDC_WDT_ENABLE, K::CheckBox, 21, 21, 35, 10, "Enable"},
    {IDC_WDT_TIMEOUT, K::Edit, 87, 33, 40, 14, "", ES_AUTOHSCROLL},
    {IDC_WDT_SPIN, K::Spin, 126, 33, 7, 14, "Spin1", kSpinStyle},
    {IDC_WDT_ALARM, K::CheckBox, 32, 64, 56, 11, "Alarm Output"},
    {IDC_WDT_LAMP, K::CheckBox, 32, 80, 58, 11, "Lamp Output"},
    {IDC_WDT_BUZZER, K::CheckBox, 96, 64, 39, 10, "Buzzer"},
    {IDC_WDT_POPUP, K::CheckBox, 96, 80, 61, 11, "PopupMessage"},
    {IDC_WDT_SHUTDOWN, K::CheckBox, 157, 64, 62, 11, "OS Shutdown"},
    {IDC_WDT_POPEDIT, K::Edit, 32, 96, 180, 14, "", ES_AUTOHSCROLL},
    {IDC_STATIC, K::Static, 33, 38, 48, 10, "Timeout Sec"},
    {IDC_STATIC, K::GroupBox, 7, 7, 230, 124, "Watchdog Timer"},
    {IDC_WDT_GROUP, K::GroupBox, 17, 52, 210, 69, "Error Action"},
    {IDC_WDT_RESET, K::CheckBox, 157, 79, 62, 11, "Reset"},
};

// The ids come from kMirrorIds, whose shutdown id is 0, so there is no shutdown row. The combo
// box's height of 106 includes its dropped-down list, which is why 19 + 106 = 125 may exceed the
// page height of 121.
const DialogControl kMirror[] = {
    {IDC_STATIC, K::GroupBox, 7, 7, 230, 109, "Mirror Monitor"},
    {kMirrorIds.enable, K::CheckBox, 21, 21, 35, 10, "Enable"},
    {kMirrorIds.group, K::GroupBox, 17, 37, 210, 69, "Error Action"},
    {kMirrorIds.alarm, K::CheckBox, 32, 49, 57, 11, "Alarm Output"},
    {kMirrorIds.buzzer, K::CheckBox, 96, 49, 44, 11, "Buzzer"},
    {kMirrorIds.lamp, K::CheckBox, 32, 65, 55, 11, "Lamp Output"},
    {kMirrorIds.popup, K::CheckBox, 96, 65, 61, 11, "PopupMessage"},
    {kMirrorIds.edit, K::Edit, 32, 81, 180, 14, "", ES_AUTOHSCROLL},
    {IDC_MIRROR_TURNOFF_LABEL, K::Static, 83, 20, 60, 11, "Turn off Hard Disk"},
    {IDC_MIRROR_TURNOFF, K::ComboBox, 144, 19, 81, 106, "", CBS_DROPDOWNLIST},
};

// The Enable box precedes every control it could govern, and each text label stands right before
// its field. The interface combo box accepts typed text as well as list entries, and CBS_SORT
// orders the list, so an entry's index need not match the order in which it was added.
const DialogControl kRemoteRas[] = {
    {IDC_STATIC, K::GroupBox, 7, 7, 230, 158, "Remote RAS"},
    {IDC_RAS_ENABLE, K::CheckBox, 21, 21, 50, 14, "Enable"},
    {IDC_RAS_GROUP, K::GroupBox, 17, 37, 210, 62, "Throw device"},
    {IDC_RAS_VOLT, K::CheckBox, 32, 49, 55, 13, "Voltage"},
    {IDC_RAS_TEMP, K::CheckBox, 96, 49, 55, 13, "Temperature"},
    {IDC_RAS_DIN, K::CheckBox, 153, 49, 68, 13, "Universal Input"},
    {IDC_RAS_ALARM, K::CheckBox, 32, 65, 55, 13, "Alarm Output"},
    {IDC_RAS_LAMP, K::CheckBox, 96, 65, 55, 13, "Lamp Output"},
    {IDC_RAS_DOUT, K::CheckBox, 153, 65, 71, 13, "Universal Output"},
    {IDC_RAS_RESET, K::CheckBox, 32, 81, 55, 13, "Reset Port"},
    {IDC_RAS_ERR, K::CheckBox, 96, 81, 57, 11, "Error Events"},
    {IDC_STATIC, K::Static, 32, 105, 62, 10, "Interface"},
    {IDC_RAS_INTERFACE, K::ComboBox, 32, 116, 99, 46, "", CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL},
    {IDC_STATIC, K::Static, 139, 118, 32, 10, "Port No"},
    {IDC_RAS_PORT, K::Edit, 173, 116, 41, 12, "", ES_AUTOHSCROLL},
    {IDC_RAS_FILTER, K::CheckBox, 32, 133, 60, 11, "Server Filter"},
    {IDC_STATIC, K::Static, 96, 134, 53, 10, "IP Address 1"},
    {IDC_RAS_SERVER1, K::Edit, 151, 132, 63, 12, "", ES_AUTOHSCROLL},
    {IDC_STATIC, K::Static, 96, 150, 52, 10, "IP Address 2"},
    {IDC_RAS_SERVER2, K::Edit, 151, 148, 63, 12, "", ES_AUTOHSCROLL},
};

// The span only refers to the rows, so the array passed in must outlive the template; the arrays
// above have static storage. Members not named here, the font among them, keep the defaults of
// DialogTemplate.
constexpr DialogTemplate Page(UINT id, const char* caption, int cx, int cy,
                              std::span<const DialogControl> c) {
    return {.id = id, .caption = caption, .style = kPageStyle, .cx = cx, .cy = cy, .controls = c};
}

// Must stay above kRegistered, since objects in one source file are initialised in order of
// definition and the registrations are constructed from these elements.
const DialogTemplate kTemplates[] = {
    Page(IDD_PAGE_WDT, "Watchdog Timer", 244, 138, kWdt),
    Page(IDD_PAGE_MIRROR, "Mirror", 245, 121, kMirror),
    Page(IDD_PAGE_REMOTERAS, "Remote RAS", 251, 172, kRemoteRas),
};
// Nothing refers to this array by name; it exists for what its constructors do at start-up. A
// further page needs an entry here as well as in kTemplates.
const DialogTemplateRegistration kRegistered[] = {
    DialogTemplateRegistration(kTemplates[0]),
    DialogTemplateRegistration(kTemplates[1]),
    DialogTemplateRegistration(kTemplates[2]),
};

} // namespace
