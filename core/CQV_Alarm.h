#pragma once
// The alarm output (driver output 3) as an error action: latched on by the first failing channel
// whose "Alarm" setting is on, off only through ClearAlarmFlag. The per-channel flags keep each
// channel from switching it more than once per error period.
#include "devices/common/ChannelTable.h"
#include "platform/CString.h"

class CQV_Alarm {
public:
    CQV_Alarm(); // switches the output off and clears the flags
    virtual ~CQV_Alarm() = default;
    CQV_Alarm(const CQV_Alarm&) = default;
    CQV_Alarm& operator=(const CQV_Alarm&) = default;

    int ChkAlarm(int nStatus, int nChannel);        // 1 when the channel has not switched it yet
    int SetAlarm(const CString& key, int nChannel); // 1 when it switched the output on
    void StartAlarm(int nStatus, int nChannel, const CString& key);
    void ClearAlarmFlag();                    // output off, all flags 0
    void SetAlarmParam(int nOutput, int nOn); // honours "INVERT" "Alarm"

    int m_nAlarmFlag[qv::kChannelCount];
};
