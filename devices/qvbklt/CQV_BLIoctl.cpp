/*
 * Passes the backlight calls to the board over one line, which is marked open only after the board
 * accepts the open and closed only after the board accepts the close, so a refused close can be
 * retried.
 */
#include "CQV_BLIoctl.h"

#include "devices/common/DriverCall.h"
#include "platform/WinTypes.h"

using qv::dev::BoardInterface;
using qv::dev::Run;

CQV_BLIoctl::~CQV_BLIoctl() {
    m_BLLine.Close();
}

int CQV_BLIoctl::GetBLDrvHandle() {
    BoardInterface* d = m_BLLine.Attach();
    if (!d || !d->OpenBacklight())
        return ERROR_FILE_NOT_FOUND;
    m_BLLine.MarkOpen();
    return 0;
}

int CQV_BLIoctl::SetBLControl(int nOn) {
    return Run(m_BLLine, [&](BoardInterface& d) { return d.BacklightControl(nOn); });
}

int CQV_BLIoctl::CloseBLDrvHandle() {
    if (!Run(m_BLLine, [](BoardInterface& d) { return d.CloseBacklight(); }))
        return 0;
    m_BLLine.Close();
    return 1;
}
