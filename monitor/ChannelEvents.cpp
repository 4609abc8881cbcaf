#include "monitor/ChannelEvents.h"

#include "settings/CQV_Registry.h"

namespace qv::monitor {

bool ChannelEvents::Poll(ChannelStates channels, MetricsSnapshot& snapshot) {
    bool bBuzzer = false;
    for (int nChannel = 0; nChannel < kChannelCount; ++nChannel) {
        int nState = 0;
        const int nRead = channels.enabled[nChannel] == 1 ? m_driver.GetEvent(nChannel, &nState) : 0;
        snapshot.channel[nChannel].event.Set(nRead, nState);
        if (nRead == 1) {
            if (nState == 1)
                channels.latched[nChannel] = 1;
            m_view.ShowEventError(nChannel, nState); // acts on the channels with a status row
            if (nState == 1) {
                m_view.ShowErrorSeen();
                // The mirror disk's empty event-log key finds no settings: its record comes from
                // the mirror step.
                bBuzzer = Fail(nChannel, qv::EventLogKey(nChannel)) || bBuzzer;
            }
        }
    }
    // Every channel's enable bit, event or not. Set after the loop, with one look at the flags:
    // nothing in it reads the record, which goes to the service at step 17.
    m_record.SetEnableBits();
    return bBuzzer;
}

bool ChannelEvents::Fail(int nChannel, const char* recordKey) {
    if (recordKey)
        RecordError(nChannel, recordKey);
    bool bBuzzer = false;
    if (m_engine.ChkEvent(1, nChannel) == 1) {
        m_view.EnableBuzzerOff();
        bBuzzer = true;
    }
    m_record.SetErrorBit(nChannel, 1);
    return bBuzzer;
}

void ChannelEvents::RecordError(int nChannel, const char* key) {
    CQV_Registry reg(key);
    // A value that cannot be read counts as off.
    int nEvent = 0;
    if (reg.GetRegEventFlag(key) == ERROR_SUCCESS)
        reg.GetRegBuffChk(&nEvent);
    int nFlag = 0;
    if ((qv::UsesSecondValues(nChannel) ? reg.GetRegFlag2(key) : reg.GetRegFlag(key)) == ERROR_SUCCESS)
        reg.GetRegBuffChk(&nFlag);
    if (nEvent == 1 && nFlag == 1 && m_engine.m_nRecordFlag[nChannel] == 0) {
        m_engine.RecordEventViewer(nChannel); // action 0: the error itself
        m_engine.m_nRecordFlag[nChannel] = 1;
    }
}

} // namespace qv::monitor
