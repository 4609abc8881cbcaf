#include "CQV_SmiIoctl.h"

#include "devices/sim/BoardDriver.h"
#include "platform/WinTypes.h"

namespace {

using qv::sim::BoardDriver;
using qv::sim::Call;
using qv::sim::DeviceLine;

template <class F> int Run(const DeviceLine& line, F&& call) {
    BoardDriver* d = line.Driver();
    return d && call(*d) ? 1 : 0;
}

// Reads into a local first, so the caller's value or record is written only on success.
template <class T, class F> int ReadInto(const DeviceLine& line, T* out, F&& call) {
    T v{};
    if (!out || !Run(line, [&](BoardDriver& d) { return call(d, v); }))
        return 0;
    *out = v;
    return 1;
}

} // namespace

CQV_SmiIoctl::~CQV_SmiIoctl() {
    m_SmiLine.Close();
}

int CQV_SmiIoctl::GetSmiDrvHandle() {
    BoardDriver* d = m_SmiLine.Attach();
    if (!d || !d->OpenMirror())
        return ERROR_FILE_NOT_FOUND;
    m_SmiLine.MarkOpen();
    return 0;
}

int CQV_SmiIoctl::CloseSmiDrvHandle() {
    if (!Run(m_SmiLine, [](BoardDriver& d) { return d.CloseMirror(); }))
        return 0;
    m_SmiLine.Close();
    return 1;
}

int CQV_SmiIoctl::GetSmiAryStatus(int* pnStatus) {
    return ReadInto(m_SmiLine, pnStatus, [](BoardDriver& d, int& v) { return d.ArrayStatus(v); });
}

int CQV_SmiIoctl::GetSmiDevStatus(int nDisk, int* pnKind, int* pnState) {
    int kind = 0, state = 0;
    if (!pnKind || !pnState ||
        !Run(m_SmiLine, [&](BoardDriver& d) { return d.DiskStatus(nDisk, kind, state); }))
        return 0;
    *pnKind = kind;
    *pnState = state;
    return 1;
}

int CQV_SmiIoctl::GetSmiActiveDrive(int* pnDisk) {
    return ReadInto(m_SmiLine, pnDisk, [](BoardDriver& d, int& v) { return d.ActiveDisk(v); });
}

int CQV_SmiIoctl::GetSmiAccessStatus(int* pnBusy) {
    return ReadInto(m_SmiLine, pnBusy, [](BoardDriver& d, int& v) { return d.DiskActivity(v); });
}

int CQV_SmiIoctl::SetSmiDevStandby(int nDisk) {
    return Run(m_SmiLine, [&](BoardDriver& d) { return d.Standby(nDisk); });
}

int CQV_SmiIoctl::GetSmiIdentifyDevice(int nDisk, QV_IDENTIFY_DEVICE* pRecord) {
    return ReadInto(m_SmiLine, pRecord, [&](BoardDriver& d, QV_IDENTIFY_DEVICE& r) {
        return d.Identify(Call::GetSmiIdentifyDevice, nDisk, r);
    });
}

int CQV_SmiIoctl::EnableSmiSMART(int nDisk) {
    return Run(m_SmiLine, [&](BoardDriver& d) { return d.EnableSmart(Call::EnableSmiSMART, nDisk); });
}

int CQV_SmiIoctl::GetSmiSMARTStatus(int nDisk, int* pnStatus) {
    return ReadInto(m_SmiLine, pnStatus,
                    [&](BoardDriver& d, int& v) { return d.SmartStatus(Call::GetSmiSMARTStatus, nDisk, v); });
}

int CQV_SmiIoctl::ReadSmiSMARTAttribute(int nDisk, QV_SMART_ATTRIBUTE_TABLE* pTable) {
    return ReadInto(m_SmiLine, pTable, [&](BoardDriver& d, QV_SMART_ATTRIBUTE_TABLE& t) {
        return d.SmartAttributes(Call::ReadSmiSMARTAttribute, nDisk, t);
    });
}

int CQV_SmiIoctl::ReadSmiSMARTAttributeThresholds(int nDisk, QV_SMART_THRESHOLD_TABLE* pTable) {
    return ReadInto(m_SmiLine, pTable, [&](BoardDriver& d, QV_SMART_THRESHOLD_TABLE& t) {
        return d.SmartThresholds(Call::ReadSmiSMARTAttributeThresholds, nDisk, t);
    });
}
