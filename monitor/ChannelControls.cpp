#include "monitor/ChannelControls.h"

#include <cctype>

namespace qv::monitor {
namespace {

// Indexed by channel 0..12; a row of zeros is no row.
constexpr ChannelControls kSupervisor[] = {
    {1003, 1006, 1007, 1010, 1011}, // +3.3V
    {1005, 1012, 1013, 1014, 1015}, // +5V
    {1008, 1016, 1017, 1018, 1019}, // +12V
    {1009, 1020, 1021, 1022, 1023}, // -5V
    {1032, 1024, 1025, 1026, 1027}, // -12V
    {1033, 1028, 1029, 1030, 1031}, // VcoreA
    {1069, 1068, 1067, 1066, 1065}, // VcoreB
    {1042, 1048, 1049, 1050, 0},    // System
    {1046, 1052, 1053, 1054, 0},    // CPU
    {0, 0, 0, 0, 0},                // universal input 0
    {0, 0, 0, 0, 0},                // universal input 1
    {1103, 1004, 0, 0, 0},          // watchdog
    {1104, 1059, 0, 0, 0},          // backlight
};

constexpr ChannelControls kUser[] = {
    {1069, 1078, 0, 0, 0}, {1070, 1079, 0, 0, 0}, {1071, 1080, 0, 0, 0}, {1072, 1081, 0, 0, 0},
    {1073, 1082, 0, 0, 0}, {1074, 1083, 0, 0, 0}, {1097, 1098, 0, 0, 0}, {1067, 1076, 0, 0, 0},
    {1068, 1077, 0, 0, 0}, {0, 0, 0, 0, 0},       {0, 0, 0, 0, 0},       {0, 0, 0, 0, 0},
    {1105, 1084, 0, 0, 0},
};

constexpr MirrorControls kMirrorSupervisor{{1087, 1088, 1089, 1090, 1091}, {1060, 1061, 1062, 1063}};
constexpr MirrorControls kMirrorUser{{1091, 1092, 1094, 1095, 1096}, {1087, 1089, 1090, 1093}};

} // namespace

const ChannelControls* ControlsOf(int channel, bool supervisor) {
    if (channel < 0 || channel > 12)
        return nullptr;
    const ChannelControls& c = (supervisor ? kSupervisor : kUser)[channel];
    return c.status ? &c : nullptr;
}

const MirrorControls& MirrorControlsOf(bool supervisor) {
    return supervisor ? kMirrorSupervisor : kMirrorUser;
}

CString FormatVolt(int millivolts) {
    CString text;
    text.Format("%.2f", millivolts * 0.001);
    return text;
}

CString FormatTemp(int celsius) {
    CString text;
    text.Format("%d", celsius);
    return text;
}

bool HexFlagIsOn(const char* text) {
    // Any non-zero leading digit makes the number non-zero, however long the text is.
    for (const char* p = text; p && std::isxdigit(static_cast<unsigned char>(*p)); ++p)
        if (*p != '0')
            return true;
    return false;
}

const char* FlagValueName(int channel) {
    return channel == 10 ? "Flag2" : "Flag";
}

} // namespace qv::monitor
