#pragma once
// Which controls show a channel in each template, and the pure rules of the channel display:
// how values are written and how a monitoring flag's text counts.
#include "platform/CString.h"

namespace qv::monitor {

// Control ids of one channel's row; 0 where the row has no such control.
struct ChannelControls {
    int label = 0;
    int status = 0;
    int value = 0;
    int upper = 0;
    int lower = 0;
};

// The row of a channel in the supervisor (129) or user (104) template; null for a channel
// without a row there (the inputs, the mirror disk, SMART; the watchdog in user mode) and for a
// number that is no channel.
const ChannelControls* ControlsOf(int channel, bool supervisor);

// Mirror-disk labels and boxes (array, master, slave, active) by mode.
struct MirrorControls {
    int labels[5];
    int boxes[4];
};
const MirrorControls& MirrorControlsOf(bool supervisor);

// Millivolts as volts with two decimals: 3300 -> "3.30", 999 -> "1.00".
CString FormatVolt(int millivolts);
// Degrees as a whole number: 45 -> "45".
CString FormatTemp(int celsius);

// A monitoring flag as the display reads it: the leading hexadecimal digits as a number, on when
// it is not 0 ("1", "2", "A" are on; "0", "", "x1" are off).
bool HexFlagIsOn(const char* text);

// The value name of a channel's monitoring flag: "Flag2" for the second universal input, else "Flag".
const char* FlagValueName(int channel);

} // namespace qv::monitor
