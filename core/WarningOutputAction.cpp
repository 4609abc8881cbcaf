/*
 * Drives the alarm and lamp through one path: a channel's enabled action leads to a driver write,
 * with kind supplying the numbers and registry readers.
 */
#include "WarningOutputAction.h"

#include "devices/common/ChannelTable.h"
#include "devices/qvdrvio/CQV_Ioctl.h"

namespace qv {

const WarningOutputKind kAlarmOutput{3, 11, &CQV_Registry::GetRegAlarm, &CQV_Registry::GetRegAlarm2};
const WarningOutputKind kLampOutput{2, 12, &CQV_Registry::GetRegLed, &CQV_Registry::GetRegLed2};

int SwitchOnWhenEnabled(const WarningOutputKind& kind, const CString& key, int channel) {
    CQV_Registry reg(key);
    const auto read = UsesSecondValues(channel) ? kind.readAction2 : kind.readAction;
    const int status = (reg.*read)(key);
    // Stays 0, which counts as not enabled, unless the check sets it.
    int flag = 0;
    reg.GetRegBuffChk(&flag);
    if (status != 0 || flag != 1)
        return 0;
    DriveWarningOutput(kind, kind.output, 1);
    return 1;
}

void DriveWarningOutput(const WarningOutputKind& kind, int output, int on) {
    CQV_Ioctl driver;
    driver.GetDrvHandle();
    CQV_Registry keyless;
    // An INVERT value left unwritten keeps 0 and selects the plain call; at 1, on = 1 is sent as
    // 0.
    int inverted = 0;
    keyless.GetRegInvertParam("INVERT", kind.invertAccess, &inverted);
    if (inverted != 1)
        driver.SetWarningOut(output, on);
    else
        driver.SetWarningOutInvert(output, on == 0 ? 1 : 0);
    driver.CloseDrvHandle();
}

} // namespace qv
