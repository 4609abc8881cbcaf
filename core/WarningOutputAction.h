#pragma once
// What the alarm output and the lamp output share: one latched driver output per action, switched
// on by failing channels whose action is enabled and off only by the reset. CQV_Alarm and CQV_Led
// are the two faces of this with their own names and settings.
#include "settings/CQV_Registry.h"

namespace qv {

struct WarningOutputKind {
    int output;                                       // driver output number: 3 alarm, 2 lamp
    int invertAccess;                                 // access number in "INVERT": 11 alarm, 12 lamp
    int (CQV_Registry::*readAction)(const CString&);  // "Alarm" / "LED"
    int (CQV_Registry::*readAction2)(const CString&); // channel 10: "Alarm2" / "LED2"
};

extern const WarningOutputKind kAlarmOutput;
extern const WarningOutputKind kLampOutput;

// Reads the channel's action from key; when it reads exactly "1", switches the output on and
// returns 1. Otherwise returns 0 and leaves the output alone.
int SwitchOnWhenEnabled(const WarningOutputKind& kind, const CString& key, int channel);

// Switches one driver output, using the inverted call (with the opposite level) when the kind's
// "INVERT" value is exactly "1". Driver results are not examined.
void DriveWarningOutput(const WarningOutputKind& kind, int output, int on);

} // namespace qv
