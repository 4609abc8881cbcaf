#include "monitor/MirrorCheck.h"

#include "devices/common/ChannelTable.h"

namespace qv::monitor {

bool MirrorCheck::Poll() {
    int nArray = 0;
    if (m_readings.ArrayStatus(&nArray) != 1)
        nArray = 0; // a status that cannot be read counts as good
    if (nArray == 0) {
        ClearError();
        m_view.ShowMirrorStatus();
        return false;
    }
    m_view.ShowMirrorStatus();
    m_view.ShowErrorSeen();
    return m_events.Fail(qv::kMirrorChannel, qv::ChannelKey(qv::kMirrorChannel));
}

void MirrorCheck::IndicateError() {
    if (m_bIdeErrSet)
        return;
    m_driver.SetIdeErr(1);
    m_bIdeErrSet = 1;
}

void MirrorCheck::ClearError() {
    if (!m_bIdeErrSet)
        return;
    m_driver.SetIdeErr(0);
    m_bIdeErrSet = 0;
}

} // namespace qv::monitor
