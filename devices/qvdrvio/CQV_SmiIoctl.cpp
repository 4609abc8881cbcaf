/*
 * Carries the mirror driver's calls over a line of its own, separate from the monitoring driver's,
 * so each is opened and closed independently. Once GetSmiDrvHandle has marked the line open, plain
 * values come back through ReadInto and actions go through Run. Identification and SMART tables
 * take a third path: ReadSector has the board fill a raw sector and is given the conversion that
 * turns it into the caller's record.
 */
#include "CQV_SmiIoctl.h"

#include "devices/common/DriverCall.h"
#include "devices/common/SmartConversion.h"
#include "platform/WinTypes.h"

using qv::dev::BoardInterface;
using qv::dev::Call;
using qv::dev::ReadInto;
using qv::dev::ReadSector;
using qv::dev::Run;
using qv::dev::Sector;

CQV_SmiIoctl::~CQV_SmiIoctl() {
    m_SmiLine.Close();
}

int CQV_SmiIoctl::GetSmiDrvHandle() {
    BoardInterface* d = m_SmiLine.Attach();
    if (!d || !d->OpenMirror())
        return ERROR_FILE_NOT_FOUND;
    m_SmiLine.MarkOpen();
    return 0;
}

// The line is closed only after the board has agreed; a refusal returns 0 and leaves the handle
// usable.
int CQV_SmiIoctl::CloseSmiDrvHandle() {
    if (!Run(m_SmiLine, [](BoardInterface& d) { return d.CloseMirror(); }))
        return 0;
    m_SmiLine.Close();
    return 1;
}

int CQV_SmiIoctl::GetSmiAryStatus(int* pnStatus) {
    return ReadInto(
        m_SmiLine, [](BoardInterface& d, int& v) { return d.ArrayStatus(v); }, pnStatus);
}

// Kind comes before state both in the lambda and in the pointer list; the two orders must match.
int CQV_SmiIoctl::GetSmiDevStatus(int nDisk, int* pnKind, int* pnState) {
    return ReadInto(
        m_SmiLine, [&](BoardInterface& d, int& kind, int& state) { return d.DiskStatus(nDisk, kind, state); },
        pnKind, pnState);
}

int CQV_SmiIoctl::GetSmiActiveDrive(int* pnDisk) {
    return ReadInto(
        m_SmiLine, [](BoardInterface& d, int& v) { return d.ActiveDisk(v); }, pnDisk);
}

int CQV_SmiIoctl::GetSmiAccessStatus(int* pnBusy) {
    return ReadInto(
        m_SmiLine, [](BoardInterface& d, int& v) { return d.DiskActivity(v); }, pnBusy);
}

int CQV_SmiIoctl::SetSmiDevStandby(int nDisk) {
    return Run(m_SmiLine, [&](BoardInterface& d) { return d.Standby(nDisk); });
}

// The Call value tells the board which library function is asking, since the SMART library uses
// the same operation with Call::GetIdentifyDevice.
int CQV_SmiIoctl::GetSmiIdentifyDevice(int nDisk, QV_IDENTIFY_DEVICE* pRecord) {
    return ReadSector(m_SmiLine, pRecord, qv::dev::IdentifyOf, [&](BoardInterface& d, Sector& s) {
        return d.IdentifySector(Call::GetSmiIdentifyDevice, nDisk, s);
    });
}

int CQV_SmiIoctl::EnableSmiSMART(int nDisk) {
    return Run(m_SmiLine, [&](BoardInterface& d) { return d.EnableSmart(Call::EnableSmiSMART, nDisk); });
}

int CQV_SmiIoctl::GetSmiSMARTStatus(int nDisk, int* pnStatus) {
    return ReadInto(
        m_SmiLine,
        [&](BoardInterface& d, int& v) { return d.SmartStatus(Call::GetSmiSMARTStatus, nDisk, v); },
        pnStatus);
}

// The table type, the conversion and the board operation belong together: attributes come from the
// SMART data sector, thresholds from a sector of their own.
int CQV_SmiIoctl::ReadSmiSMARTAttribute(int nDisk, QV_SMART_ATTRIBUTE_TABLE* pTable) {
    return ReadSector(m_SmiLine, pTable, qv::dev::AttributeTableOf, [&](BoardInterface& d, Sector& s) {
        return d.SmartDataSector(Call::ReadSmiSMARTAttribute, nDisk, s);
    });
}

int CQV_SmiIoctl::ReadSmiSMARTAttributeThresholds(int nDisk, QV_SMART_THRESHOLD_TABLE* pTable) {
    return ReadSector(m_SmiLine, pTable, qv::dev::ThresholdTableOf, [&](BoardInterface& d, Sector& s) {
        return d.SmartThresholdSector(Call::ReadSmiSMARTAttributeThresholds, nDisk, s);
    });
}
