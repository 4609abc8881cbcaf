#pragma once
// The words of the mirror-disk boxes and the rule for the two buttons the mirror set steers. Pure:
// the window (CMonitorDlgMirror.cpp) asks these and sets its boxes.

namespace qv::monitor {

// The mirror set's array status: 0 "Good", 1 "No Device", 2 "Un Config", 3 "ReBuild",
// 4 "Reduced", 5 "Dead", any other "Error".
const char* ArrayWord(int status);
// A disk by kind and state: kind 1 "CD-ROM", 255 "No Device", 254 "Unknown Device"; kind 0 by
// state: 0 "Good", 1 "No Device", 2 "Broken", any other "Error". Any other kind has no word
// (null): its box keeps its text.
const char* DiskWord(int kind, int state);
// The active disk: 0 "Master", 1 "Slave"; null for any other value.
const char* ActiveDiskWord(int disk);

// Supervisor mode: what a mirror set that is not good does to "GMLVIEW" and "Buzzer Off". The
// viewer is usable only while both disks report a good state (for example while rebuilding);
// otherwise it is disabled and "Buzzer Off" is enabled.
struct MirrorButtons {
    bool viewerEnabled;
    bool enableBuzzerOff; // false: "Buzzer Off" is left as it is
};
MirrorButtons MirrorButtonsFor(int arrayStatus, int masterState, int slaveState);

} // namespace qv::monitor
