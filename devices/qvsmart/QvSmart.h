#pragma once
// The SMART library: direct access to the disks' identification and SMART data, for systems
// without the mirror driver. OpenSMART returns a handle for disk 0 or 1, or -1 when the library or
// the disk cannot be reached; every other call returns non-zero (1) on success and 0 on failure
// (also for a handle that is not open). Records are written only on success. Handles may be used
// from any thread.
#include "devices/common/SmartRecords.h"

int OpenSMART(int nDisk);
int EnableSMART(int hSmart);
int GetSMARTStatus(int hSmart, int* pnStatus);
int ReadSMARTAttribute(int hSmart, QV_SMART_ATTRIBUTE_TABLE* pTable);
int ReadSMARTAttributeThresholds(int hSmart, QV_SMART_THRESHOLD_TABLE* pTable);
int GetIdentifyDevice(int hSmart, QV_IDENTIFY_DEVICE* pRecord);
int GetSMARTVersion(int hSmart, QV_SMART_VERSION* pVersion);
int CloseSMART(int hSmart);
