// Resource: the templates of the error-action pages -- 131 Voltage, 133 Temperature, 137
// Backlight, 154 SMART, 130 Universal Input and 135 Remote Reset (dialog units, "MS Sans Serif" 8).
// Each is a child page whose caption is its tab's text.
#include "config/ConfigIds.h"
#include "platform/window/Afx.h"

#include <array>

namespace {

using K = ControlKind;
// The page is a child window because it lives inside the property sheet.
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION;
// Lets the text scroll sideways, so typing can go on past the visible width of the box.
constexpr DWORD kPopedit = ES_AUTOHSCROLL;

// One group of template 131's layout, by role, with the outer group box's caption.
constexpr std::array<DialogControl, 9> OneGroup(const ActionGroupIds& ids, const char* monitor) {
    // The order is fixed: WithoutShutdown picks entries by position and expects the shutdown box
    // at index 5. When the group has no shutdown id, that entry becomes an empty static control,
    // which keeps the array at nine entries for both kinds of group.
    return {{
        {ids.enable, K::CheckBox, 21, 21, 35, 10, "Enable"},
        {ids.alarm, K::CheckBox, 32, 49, 57, 11, "Alarm Output"},
        {ids.lamp, K::CheckBox, 32, 65, 55, 11, "Lamp Output"},
        {ids.buzzer, K::CheckBox, 96, 49, 44, 11, "Buzzer"},
        {ids.popup, K::CheckBox, 96, 65, 61, 11, "PopupMessage"},
        {ids.shutdown ? ids.shutdown : IDC_STATIC, ids.shutdown ? K::CheckBox : K::Static, 153, 49, 56, 11,
         ids.shutdown ? "OS Shutdown" : ""},
        {ids.edit, K::Edit, 32, 81, 180, 14, "", kPopedit},
        {IDC_STATIC, K::GroupBox, 7, 7, 230, 109, monitor},
        {ids.group, K::GroupBox, 17, 37, 210, 69, "Error Action"},
    }};
}

// Pages without "OS Shutdown" leave that place empty: their tables skip it.
constexpr auto kVolt = OneGroup(kVoltIds, "Voltage Monitor");
constexpr auto kTemp = OneGroup(kTempIds, "Temperature Monitor");
// This and the next table are intermediate: the page templates use the eight-entry copies made
// from them below.
constexpr auto kLightAll = OneGroup(kLightIds, "Backlight Monitor");
constexpr auto kSmartAll = OneGroup(kSmartIds, "SMART Monitor");
// Copies entries 0 to 4 and 6 to 8. A new entry in OneGroup changes both array sizes and perhaps
// these positions, so the two functions must be changed together.
constexpr std::array<DialogControl, 8> WithoutShutdown(const std::array<DialogControl, 9>& all) {
    return {{all[0], all[1], all[2], all[3], all[4], all[6], all[7], all[8]}};
}
constexpr auto kLight = WithoutShutdown(kLightAll);
constexpr auto kSmart = WithoutShutdown(kSmartAll);

// Both groups share one layout, the second 102 units lower: the outer boxes start at 7 and 109,
// the "Enable" boxes at 21 and 123. The rows are tighter than in OneGroup (outer box 99 high
// instead of 109), so a moved control must be moved in both halves.
const DialogControl kInput[] = {
    {IDC_STATIC, K::GroupBox, 7, 7, 230, 99, "Universal Input 0"},
    {kInput0Ids.enable, K::CheckBox, 21, 21, 35, 10, "Enable"},
    {kInput0Ids.group, K::GroupBox, 17, 35, 210, 63, "Error Action"},
    {kInput0Ids.alarm, K::CheckBox, 32, 46, 59, 11, "Alarm Output"},
    {kInput0Ids.lamp, K::CheckBox, 32, 61, 56, 11, "Lamp Output"},
    {kInput0Ids.buzzer, K::CheckBox, 96, 46, 41, 11, "Buzzer"},
    {kInput0Ids.popup, K::CheckBox, 96, 61, 62, 11, "PopupMessage"},
    {kInput0Ids.shutdown, K::CheckBox, 153, 46, 67, 11, "OS Shutdown"},
    {kInput0Ids.edit, K::Edit, 32, 76, 180, 14, "", kPopedit},
    {IDC_STATIC, K::GroupBox, 7, 109, 230, 99, "Universal Input 1"},
    {kInput1Ids.enable, K::CheckBox, 21, 123, 35, 10, "Enable"},
    {kInput1Ids.group, K::GroupBox, 17, 137, 210, 63, "Error Action"},
    {kInput1Ids.alarm, K::CheckBox, 32, 148, 63, 11, "Alarm Output"},
    {kInput1Ids.lamp, K::CheckBox, 32, 163, 56, 11, "Lamp Output"},
    {kInput1Ids.buzzer, K::CheckBox, 96, 148, 54, 11, "Buzzer"},
    {kInput1Ids.popup, K::CheckBox, 96, 163, 62, 11, "PopupMessage"},
    {kInput1Ids.shutdown, K::CheckBox, 153, 148, 58, 11, "OS Shutdown"},
    {kInput1Ids.edit, K::Edit, 32, 178, 180, 14, "", kPopedit},
};

const DialogControl kMisc[] = {
    {IDC_MISC_ENABLE, K::CheckBox, 22, 25, 50, 12, "Enable"},
    {IDC_MISC_GROUP, K::GroupBox, 7, 7, 230, 44, "Remote Reset"},
};

// The width 244 is the 230 of the outer boxes plus a margin of 7 on each side. The controls come
// in as a span, which views a table without owning it, so the tables are kept at namespace scope
// and outlive the call.
constexpr DialogTemplate Page(UINT id, const char* caption, int cy, std::span<const DialogControl> controls) {
    return {.id = id, .caption = caption, .style = kPageStyle, .cx = 244, .cy = cy, .controls = controls};
}

// Each height covers the lowest outer box: 7 + 109 = 116 fits in 124, 109 + 99 = 208 in 210, and 7
// + 44 = 51 in 58.
const DialogTemplate kTemplates[] = {
    Page(IDD_PAGE_VOLT, "Voltage", 124, kVolt),           Page(IDD_PAGE_TEMP, "Temperature", 124, kTemp),
    Page(IDD_PAGE_LIGHT, "Backlight", 124, kLight),       Page(IDD_PAGE_SMART, "SMART", 124, kSmart),
    Page(IDD_PAGE_INPUT, "Universal Input", 210, kInput), Page(IDD_PAGE_MISC, "Remote Reset", 58, kMisc),
};
// Entries are written out one by one, so a page added to kTemplates needs its own line here. This
// array must stay below kTemplates, since objects in one source file are initialized in order of
// definition.
const DialogTemplateRegistration kRegistered[] = {
    DialogTemplateRegistration(kTemplates[0]), DialogTemplateRegistration(kTemplates[1]),
    DialogTemplateRegistration(kTemplates[2]), DialogTemplateRegistration(kTemplates[3]),
    DialogTemplateRegistration(kTemplates[4]), DialogTemplateRegistration(kTemplates[5]),
};

} // namespace
