/*
 * Switches one shared output on and remembers per channel that it did so. StartAlarm asks ChkAlarm
 * first, then SetAlarm, and sets the flag only on success.
 */
#include "CQV_Alarm.h"

#include "core/WarningOutputAction.h"

#include <algorithm>

CQV_Alarm::CQV_Alarm() {
    ClearAlarmFlag();
}

int CQV_Alarm::ChkAlarm(int, int nChannel) {
    return m_nAlarmFlag[nChannel] == 0 ? 1 : 0;
}

int CQV_Alarm::SetAlarm(const CString& key, int nChannel) {
    return qv::SwitchOnWhenEnabled(qv::kAlarmOutput, key, nChannel);
}

void CQV_Alarm::StartAlarm(int nStatus, int nChannel, const CString& key) {
    if (ChkAlarm(nStatus, nChannel) != 1)
        return;
    // When the output was not switched on, the flag stays 0 and the next call tries again.
    if (SetAlarm(key, nChannel) == 1 && m_nAlarmFlag[nChannel] == 0)
        m_nAlarmFlag[nChannel] = 1;
}

void CQV_Alarm::ClearAlarmFlag() {
    SetAlarmParam(qv::kAlarmOutput.output, 0);
    std::fill(std::begin(m_nAlarmFlag), std::end(m_nAlarmFlag), 0);
}

void CQV_Alarm::SetAlarmParam(int nOutput, int nOn) {
    qv::DriveWarningOutput(qv::kAlarmOutput, nOutput, nOn);
}
