#pragma once
// The lamp output (driver output 2) as an error action: the twin of CQV_Alarm, reading "LED"
// ("LED2" for the second universal input) and the inversion value "Lamp" of "INVERT".
#include "devices/common/ChannelTable.h"
#include "platform/CString.h"

class CQV_Led {
public:
    CQV_Led(); // switches the output off and clears the flags
    virtual ~CQV_Led() = default;
    CQV_Led(const CQV_Led&) = default;
    CQV_Led& operator=(const CQV_Led&) = default;

    int ChkLed(int nStatus, int nChannel);        // 1 when the channel has not switched it yet
    int SetLed(const CString& key, int nChannel); // 1 when it switched the output on
    void StartLed(int nStatus, int nChannel, const CString& key);
    void ClearLedFlag();                    // output off, all flags 0
    void SetLedParam(int nOutput, int nOn); // honours "INVERT" "Lamp"

    int m_nLedFlag[qv::kChannelCount];
};
