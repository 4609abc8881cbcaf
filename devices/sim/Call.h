#pragma once
// Every call of the device libraries by name, so that a single call can be made to fail on the
// simulated board (qvsim fail <name>) and the name checked when it is given.
#include <optional>
#include <string_view>

namespace qv::sim {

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

const char* CallName(Call call);
// Exact, case-sensitive name as the libraries spell it.
std::optional<Call> CallFromName(std::string_view name);

} // namespace qv::sim
