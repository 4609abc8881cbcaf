#include "CQV_BLIoctl.h"

#include "devices/sim/BoardDriver.h"
#include "platform/WinTypes.h"

CQV_BLIoctl::~CQV_BLIoctl() {
    m_BLLine.Close();
}

int CQV_BLIoctl::GetBLDrvHandle() {
    qv::sim::BoardDriver* d = m_BLLine.Attach();
    if (!d || !d->OpenBacklight())
        return ERROR_FILE_NOT_FOUND;
    m_BLLine.MarkOpen();
    return 0;
}

int CQV_BLIoctl::SetBLControl(int nOn) {
    qv::sim::BoardDriver* d = m_BLLine.Driver();
    return d && d->BacklightControl(nOn) ? 1 : 0;
}

int CQV_BLIoctl::CloseBLDrvHandle() {
    qv::sim::BoardDriver* d = m_BLLine.Driver();
    if (!d || !d->CloseBacklight())
        return 0;
    m_BLLine.Close();
    return 1;
}
