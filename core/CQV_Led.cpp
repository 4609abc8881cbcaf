/*
 * Switches the lamp output on once per channel: StartLed asks ChkLed, lets SetLed drive the output
 * and sets the channel's flag on success, until ClearLedFlag switches the output off.
 */
#include "CQV_Led.h"

#include "core/WarningOutputAction.h"

#include <algorithm>

CQV_Led::CQV_Led() {
    ClearLedFlag();
}

int CQV_Led::ChkLed(int, int nChannel) {
    return m_nLedFlag[nChannel] == 0 ? 1 : 0;
}

int CQV_Led::SetLed(const CString& key, int nChannel) {
    return qv::SwitchOnWhenEnabled(qv::kLampOutput, key, nChannel);
}

void CQV_Led::StartLed(int nStatus, int nChannel, const CString& key) {
    if (ChkLed(nStatus, nChannel) != 1)
        return;
    // If SetLed did not switch the output on, the flag stays 0 and the next call tries again.
    if (SetLed(key, nChannel) == 1 && m_nLedFlag[nChannel] == 0)
        m_nLedFlag[nChannel] = 1;
}

void CQV_Led::ClearLedFlag() {
    SetLedParam(qv::kLampOutput.output, 0);
    std::fill(std::begin(m_nLedFlag), std::end(m_nLedFlag), 0);
}

void CQV_Led::SetLedParam(int nOutput, int nOn) {
    qv::DriveWarningOutput(qv::kLampOutput, nOutput, nOn);
}
