/*
 * Turns the stored watchdog settings into per-action driver masks and a period in seconds.
 * Settings are read anew on every call, so nothing is cached between calls.
 */
#include "CQV_Wdt.h"

#include "settings/CQV_Registry.h"

#include <cstdlib>

namespace {

constexpr int kLampOutput = 2;
constexpr int kAlarmOutput = 3;
constexpr int kResetAction = 4;
constexpr int kDefaultPeriod = 5;

// Reads one "WDT" value chosen by its accessor and reports whether it is exactly "1".
template <typename Accessor> int WdtFlag(Accessor read) {
    CQV_Registry reg("WDT");
    (reg.*read)("WDT");
    int flag = 0;
    reg.GetRegBuffChk(&flag);
    return flag;
}

} // namespace

int CQV_Wdt::ChkWdt() {
    return WdtFlag(&CQV_Registry::GetRegFlag);
}

// The main watchdog flag overrides the action flags: when it is off, or the action is not 2, 3 or
// 4, the mask is 1.
void CQV_Wdt::SetMask(int action, int* mask) {
    int enabled = 0;
    if (ChkWdt() == 1) {
        switch (action) {
        case kLampOutput:
            enabled = WdtFlag(&CQV_Registry::GetRegLed);
            break;
        case kAlarmOutput:
            enabled = WdtFlag(&CQV_Registry::GetRegAlarm);
            break;
        case kResetAction:
            enabled = WdtFlag(&CQV_Registry::GetRegReset);
            break;
        default:
            break;
        }
    }
    *mask = enabled == 1 ? 0 : 1;
}

void CQV_Wdt::SetCounter(int* seconds) {
    CQV_Registry reg("WDT");
    int period = 0;
    // The buffer is parsed only after a successful read. "30" gives 30; a failed read, "0" or text
    // without a leading number gives 5.
    if (reg.GetRegTimeout("WDT") == 0)
        period = std::atoi(reg.m_szRegBuff);
    *seconds = period == 0 ? kDefaultPeriod : period;
}
