/*
 * Turns the mirror set's status numbers into fixed words and works out two button states from
 * them; it keeps no state, so each result depends on the arguments alone.
 */
#include "monitor/MirrorWords.h"

namespace qv::monitor {

const char* ArrayWord(int status) {
    static constexpr const char* kWords[] = {"Good", "No Device", "Un Config", "ReBuild", "Reduced", "Dead"};
    // The bound comes from the table's size, so a word added at the end widens the range; -1 and 6
    // both fall through to "Error".
    if (status >= 0 && status < static_cast<int>(sizeof kWords / sizeof kWords[0]))
        return kWords[status];
    return "Error";
}

const char* DiskWord(int kind, int state) {
    switch (kind) {
    case 0:
        switch (state) {
        case 0:
            return "Good";
        case 1:
            return "No Device";
        case 2:
            return "Broken";
        default:
            return "Error";
        }
    case 1:
        return "CD-ROM";
    case 254:
        return "Unknown Device";
    case 255:
        return "No Device";
    default:
        return nullptr;
    }
}

const char* ActiveDiskWord(int disk) {
    switch (disk) {
    case 0:
        return "Master";
    case 1:
        return "Slave";
    default:
        return nullptr;
    }
}

MirrorButtons MirrorButtonsFor(int arrayStatus, int masterState, int slaveState) {
    if (arrayStatus == 0)
        return {false, false};
    // Status 4 with states 0 and 2 fails this test, giving viewer off, "Buzzer Off" on.
    if (masterState == 0 && slaveState == 0)
        return {true, false};
    return {false, true};
}

} // namespace qv::monitor
