/*
 * Translates between call numbers and the device libraries' function names. Both directions use
 * one table, where a name's position is the call's number, so a name found by CallFromName leads
 * back to itself through CallName.
 */
#include "Call.h"

#include <array>

namespace qv::sim {
namespace {

// In the order of the enumeration.
constexpr std::array<const char*, kCallCount> kNames = {
    "GetDrvHandle",
    "CloseDrvHandle",
    "GetDrvVersion",
    "GetCurrentVolt",
    "GetVoltParam",
    "GetCurrentTemp",
    "GetTempParam",
    "GetEvent",
    "ClearEvent",
    "RunningWdt",
    "GetWdtTimeout",
    "SetWdtCounter",
    "StopWdt",
    "SetWdtMask",
    "SetWdtResetMask",
    "SetUniversalInMask",
    "SetResetMask",
    "GetLightblowErr",
    "SetIdeErr",
    "GetUniversalIn",
    "GetWarningDOUT",
    "GetWarningOut",
    "SetWarningOut",
    "SetWarningOutInvert",
    "SetWarningDOUT",
    "StartInsideBuzzer",
    "GetSmiDrvHandle",
    "CloseSmiDrvHandle",
    "GetSmiAryStatus",
    "GetSmiDevStatus",
    "GetSmiActiveDrive",
    "GetSmiAccessStatus",
    "SetSmiDevStandby",
    "GetSmiIdentifyDevice",
    "EnableSmiSMART",
    "GetSmiSMARTStatus",
    "ReadSmiSMARTAttribute",
    "ReadSmiSMARTAttributeThresholds",
    "OpenSMART",
    "EnableSMART",
    "GetSMARTStatus",
    "ReadSMARTAttribute",
    "ReadSMARTAttributeThresholds",
    "GetIdentifyDevice",
    "GetSMARTVersion",
    "CloseSMART",
    "QVDevWordRead",
    "QVDevWordWrite",
    "GetBLDrvHandle",
    "SetBLControl",
    "CloseBLDrvHandle",
};

} // namespace

// The index is not range-checked, so the argument must be a real call, never kCallCount itself.
const char* CallName(Call call) {
    return kNames[static_cast<size_t>(call)];
}

// Exact, case-sensitive scan: "GetEvent" is found at position 7 and becomes call 7, while
// "getevent" gives nullopt.
std::optional<Call> CallFromName(std::string_view name) {
    // The loop relies on a name at every position; a table with too few names would still compile
    // and end in null pointers.
    for (int i = 0; i < kCallCount; ++i)
        if (name == kNames[static_cast<size_t>(i)])
            return static_cast<Call>(i);
    return std::nullopt;
}

} // namespace qv::sim
