#pragma once
// Every call of the device libraries by name. A backend is told which entry a request came through
// where two entries lead to the same request (the SMART data through the mirror driver or through
// the SMART library), and the simulated board can make any single call fail by its name.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace qv::dev {

enum class Call {
    // qvdrvio, monitoring driver (CQV_Ioctl)
    GetDrvHandle,
    CloseDrvHandle,
    GetDrvVersion,
    GetCurrentVolt,
    GetVoltParam,
    GetCurrentTemp,
    GetTempParam,
    GetEvent,
    ClearEvent,
    RunningWdt,
    GetWdtTimeout,
    SetWdtCounter,
    StopWdt,
    SetWdtMask,
    SetWdtResetMask,
    SetUniversalInMask,
    SetResetMask,
    GetLightblowErr,
    SetIdeErr,
    GetUniversalIn,
    GetWarningDOUT,
    GetWarningOut,
    SetWarningOut,
    SetWarningOutInvert,
    SetWarningDOUT,
    StartInsideBuzzer,
    // qvdrvio, mirror driver (CQV_SmiIoctl)
    GetSmiDrvHandle,
    CloseSmiDrvHandle,
    GetSmiAryStatus,
    GetSmiDevStatus,
    GetSmiActiveDrive,
    GetSmiAccessStatus,
    SetSmiDevStandby,
    GetSmiIdentifyDevice,
    EnableSmiSMART,
    GetSmiSMARTStatus,
    ReadSmiSMARTAttribute,
    ReadSmiSMARTAttributeThresholds,
    // qvsmart
    OpenSMART,
    EnableSMART,
    GetSMARTStatus,
    ReadSMARTAttribute,
    ReadSMARTAttributeThresholds,
    GetIdentifyDevice,
    GetSMARTVersion,
    CloseSMART,
    // qvdevmem
    QVDevWordRead,
    QVDevWordWrite,
    // qvbklt (CQV_BLIoctl)
    GetBLDrvHandle,
    SetBLControl,
    CloseBLDrvHandle,
};

inline constexpr int kCallCount = static_cast<int>(Call::CloseBLDrvHandle) + 1;

// In the order of the enumeration.
inline constexpr std::array<const char*, kCallCount> kCallNames = {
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

constexpr const char* CallName(Call call) {
    return kCallNames[static_cast<std::size_t>(call)];
}

// Exact, case-sensitive name as the libraries spell it.
constexpr std::optional<Call> CallFromName(std::string_view name) {
    for (int i = 0; i < kCallCount; ++i)
        if (name == kCallNames[static_cast<std::size_t>(i)])
            return static_cast<Call>(i);
    return std::nullopt;
}

} // namespace qv::dev
