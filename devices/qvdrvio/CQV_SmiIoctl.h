#pragma once
// The mirror-disk driver: the mirror set, its two disks, disk activity and standby, and the
// disks' identification and SMART data. GetSmiDrvHandle returns 0 when the driver was opened;
// every other call returns non-zero (1) on success and 0 on failure, including every call made
// on a handle that is not open. Out arguments and records are written only on success.
#include "devices/common/DeviceLine.h"
#include "devices/common/SmartRecords.h"

class CQV_SmiIoctl {
public:
    CQV_SmiIoctl() = default;
    virtual ~CQV_SmiIoctl();

    virtual int GetSmiDrvHandle(); // 0 = opened, 2 = driver not found
    virtual int CloseSmiDrvHandle();

    // 0 Good, 1 No Device, 2 Un Config, 3 ReBuild, 4 Reduced, 5 Dead.
    virtual int GetSmiAryStatus(int* pnStatus);
    // Disk 0 (master) or 1 (slave): kind 0 disk, 1 CD-ROM, 254 other, 255 none; state 0 good,
    // 1 absent, 2 broken.
    virtual int GetSmiDevStatus(int nDisk, int* pnKind, int* pnState);
    virtual int GetSmiActiveDrive(int* pnDisk);  // 0 master, 1 slave
    virtual int GetSmiAccessStatus(int* pnBusy); // non-zero = the disks are busy
    virtual int SetSmiDevStandby(int nDisk);     // spins the disks down

    virtual int GetSmiIdentifyDevice(int nDisk, QV_IDENTIFY_DEVICE* pRecord);
    virtual int EnableSmiSMART(int nDisk);
    virtual int GetSmiSMARTStatus(int nDisk, int* pnStatus);
    virtual int ReadSmiSMARTAttribute(int nDisk, QV_SMART_ATTRIBUTE_TABLE* pTable);
    virtual int ReadSmiSMARTAttributeThresholds(int nDisk, QV_SMART_THRESHOLD_TABLE* pTable);

protected:
    qv::dev::DeviceLine m_SmiLine;
};
