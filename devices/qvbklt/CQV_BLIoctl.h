#pragma once
// The backlight driver. GetBLDrvHandle returns 0 when the driver was opened; SetBLControl and
// CloseBLDrvHandle return 1 on success and 0 on failure (also on a handle that is not open).
#include "devices/common/DeviceLine.h"

class CQV_BLIoctl {
public:
    CQV_BLIoctl() = default;
    virtual ~CQV_BLIoctl();

    virtual int GetBLDrvHandle();
    virtual int SetBLControl(int nOn); // 1 = backlight on, 0 = off
    virtual int CloseBLDrvHandle();

protected:
    qv::dev::DeviceLine m_BLLine;
};
