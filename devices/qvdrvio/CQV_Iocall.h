#pragma once
// The line to the monitoring driver that the operations of CQV_Ioctl go through: opened by
// GetDrvHandle, closed by CloseDrvHandle or the destructor.
#include "devices/common/DeviceLine.h"

class CQV_Iocall {
public:
    CQV_Iocall() = default;
    virtual ~CQV_Iocall() = default;

protected:
    qv::dev::DeviceLine m_DrvLine;
};
