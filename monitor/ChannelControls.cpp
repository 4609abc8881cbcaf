/*
 * Maps a channel number to the dialog controls that show it, and turns readings and flag texts
 * into what the display uses. The two templates have separate ids, so each lookup takes the mode
 * and picks from constant tables indexed by channel number. The mirror disk has its own pair of
 * tables because its labels and boxes do not fit the common row. The functions keep no state, and
 * the pointers and references they return stay valid for the whole run.
 */
#include "monitor/ChannelControls.h"

#include "devices/common/ChannelTable.h"
#include "monitor/MonitorIds.h"

#include <cctype>
#include <charconv>
#include <iterator>

namespace qv::monitor {
namespace {

// Ids left out of an entry become 0. The two temperature rows have no lower limit, and the user
// rows have only a label and a status.
struct ChannelRows {
    ChannelControls supervisor; // template 129
    ChannelControls user;       // template 104
};

// One entry per channel of the channel table, by number; a row of zeros is no row.
constexpr ChannelRows kRows[] = {
    {{IDC_33V_LABEL, IDC_33V_STATUS, IDC_33V_VALUE, IDC_33V_UPPER, IDC_33V_LOWER},
     {IDC_USER_33V_LABEL, IDC_USER_33V_STATUS}},
    {{IDC_5V_LABEL, IDC_5V_STATUS, IDC_5V_VALUE, IDC_5V_UPPER, IDC_5V_LOWER},
     {IDC_USER_5V_LABEL, IDC_USER_5V_STATUS}},
    {{IDC_12V_LABEL, IDC_12V_STATUS, IDC_12V_VALUE, IDC_12V_UPPER, IDC_12V_LOWER},
     {IDC_USER_12V_LABEL, IDC_USER_12V_STATUS}},
    {{IDC_MINUS5V_LABEL, IDC_MINUS5V_STATUS, IDC_MINUS5V_VALUE, IDC_MINUS5V_UPPER, IDC_MINUS5V_LOWER},
     {IDC_USER_MINUS5V_LABEL, IDC_USER_MINUS5V_STATUS}},
    {{IDC_MINUS12V_LABEL, IDC_MINUS12V_STATUS, IDC_MINUS12V_VALUE, IDC_MINUS12V_UPPER, IDC_MINUS12V_LOWER},
     {IDC_USER_MINUS12V_LABEL, IDC_USER_MINUS12V_STATUS}},
    {{IDC_VCOREA_LABEL, IDC_VCOREA_STATUS, IDC_VCOREA_VALUE, IDC_VCOREA_UPPER, IDC_VCOREA_LOWER},
     {IDC_USER_VCOREA_LABEL, IDC_USER_VCOREA_STATUS}},
    {{IDC_VCOREB_LABEL, IDC_VCOREB_STATUS, IDC_VCOREB_VALUE, IDC_VCOREB_UPPER, IDC_VCOREB_LOWER},
     {IDC_USER_VCOREB_LABEL, IDC_USER_VCOREB_STATUS}},
    {{IDC_SYSTEM_LABEL, IDC_SYSTEM_STATUS, IDC_SYSTEM_VALUE, IDC_SYSTEM_UPPER},
     {IDC_USER_SYSTEM_LABEL, IDC_USER_SYSTEM_STATUS}},
    {{IDC_CPU_LABEL, IDC_CPU_STATUS, IDC_CPU_VALUE, IDC_CPU_UPPER},
     {IDC_USER_CPU_LABEL, IDC_USER_CPU_STATUS}},
    {}, // universal input 0
    {}, // universal input 1
    {{IDC_WDT_LABEL, IDC_WDT_STATUS}, {}},
    {{IDC_LIGHT_LABEL, IDC_LIGHT_STATUS}, {IDC_USER_LIGHT_LABEL, IDC_USER_LIGHT_STATUS}},
    {}, // mirror disk: MirrorControls below
    {}, // SMART: its list
};
// ControlsOf indexes the table with any valid channel number, so a missing entry would be read
// past the end. Only the count is checked here; the order of the entries must be kept by hand.
static_assert(std::size(kRows) == kChannelCount, "one entry per channel");

// Filled by position: a changed order here must be repeated in the user table, or one mode would
// show a value in the wrong box.
constexpr MirrorControls kMirrorSupervisor{
    {IDC_MIRROR_LABEL, IDC_MIRROR_SYSTEM_LABEL, IDC_MIRROR_MASTER_LABEL, IDC_MIRROR_SLAVE_LABEL,
     IDC_MIRROR_ACTIVE_LABEL},
    {IDC_MIRROR_ARRAY, IDC_MIRROR_MASTER, IDC_MIRROR_SLAVE, IDC_MIRROR_ACTIVE}};
constexpr MirrorControls kMirrorUser{
    {IDC_USER_MIRROR_LABEL, IDC_USER_MIRROR_SYSTEM_LABEL, IDC_USER_MIRROR_MASTER_LABEL,
     IDC_USER_MIRROR_SLAVE_LABEL, IDC_USER_MIRROR_ACTIVE_LABEL},
    {IDC_USER_MIRROR_ARRAY, IDC_USER_MIRROR_MASTER, IDC_USER_MIRROR_SLAVE, IDC_USER_MIRROR_ACTIVE}};

} // namespace

// The range is checked before the table is indexed. A status id of 0 marks a missing row: channel
// 11, the watchdog, gives a row for the supervisor and null for the user. A returned row can still
// hold 0 for value, upper or lower, so callers must check those.
const ChannelControls* ControlsOf(int channel, bool supervisor) {
    if (!IsChannel(channel))
        return nullptr;
    const ChannelControls& c = supervisor ? kRows[channel].supervisor : kRows[channel].user;
    return c.status ? &c : nullptr;
}

const MirrorControls& MirrorControlsOf(bool supervisor) {
    return supervisor ? kMirrorSupervisor : kMirrorUser;
}

// As printf's "%.2f" and "%d" write them (to_chars rounds the same way), without its cost: the
// poll writes some thirty of them every second.
CString FormatVolt(int millivolts) {
    // The longest result, "-2147483.65", has 11 characters, so the conversion always fits and its
    // error code is not needed.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, millivolts * 0.001, std::chars_format::fixed, 2);
    // to_chars writes no terminating zero, so the length has to come from the end pointer. For
    // example, -12000 becomes "-12.00".
    return CString(std::string_view(text, static_cast<size_t>(end.ptr - text)));
}

CString FormatTemp(int celsius) {
    // Room for the longest int, "-2147483648", which has 11 characters.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, celsius);
    return CString(std::string_view(text, static_cast<size_t>(end.ptr - text)));
}

// Stops at the first character that is no hexadecimal digit: "00A" is on, but "0x1" is off because
// the scan ends at the x. Null is off. The cast matters because isxdigit is undefined for negative
// char values.
bool HexFlagIsOn(const char* text) {
    // Any non-zero leading digit makes the number non-zero, however long the text is.
    for (const char* p = text; p && std::isxdigit(static_cast<unsigned char>(*p)); ++p)
        if (*p != '0')
            return true;
    return false;
}

// ChannelEvents::RecordError makes the same choice through UsesSecondValues, so display and event
// log look at the same flag.
const char* FlagValueName(int channel) {
    return UsesSecondValues(channel) ? "Flag2" : "Flag";
}

} // namespace qv::monitor
