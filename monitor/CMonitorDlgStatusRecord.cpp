// CMonitorDlg: the status record m_EcomData, which the remote service serves. Reset when
// monitoring starts, filled during the poll (states of the error words at step 11, error and
// enable bits at step 14, values, inputs and outputs at step 17) and handed to the service at the
// poll's end. Each group is read only when "NETRAS" allows stations to see it (else its state is
// 3 and its value untouched).
#include "monitor/CMonitorDlg.h"
#include "monitor/remote/NetRasSettings.h"
#include "settings/CQV_Registry.h"

#include <cstring>

using namespace qv::remote;
using qv::ecom::StateIndexOfValue;

namespace {

constexpr int kValueChannels = 9; // channels 0 to 8 have a value

void SetField(ECOM_DATA& data, int nValue, int nRead, int nResult) {
    data.value[nValue] = static_cast<std::int16_t>(nRead);
    data.state[StateIndexOfValue(nValue)] = nResult == 1 ? qv::ecom::kStateRead : qv::ecom::kStateCallFailed;
}

// Where the metrics keep the input or output a status-record field holds.
qv::monitor::Reading* MetricsReadingOf(qv::monitor::MetricsSnapshot& m, int nValue) {
    switch (nValue) {
    case qv::ecom::kValueInput0:
        return &m.channel[9].value;
    case qv::ecom::kValueInput1:
        return &m.channel[10].value;
    case qv::ecom::kValueDout:
        return &m.dout;
    case qv::ecom::kValueAlarm:
        return &m.alarm;
    case qv::ecom::kValueLamp:
        return &m.lamp;
    default:
        return nullptr;
    }
}

void SetBit(std::int16_t& word, int nBit, int nOn) {
    const auto mask = static_cast<std::uint16_t>(1u << nBit);
    const auto w = static_cast<std::uint16_t>(word);
    word = static_cast<std::int16_t>(nOn & 1 ? w | mask : w & ~mask);
}

} // namespace

void CMonitorDlg::ResetEcomData() {
    std::memset(&m_EcomData, 0, sizeof m_EcomData);
    for (int nChannel = 0; nChannel < kValueChannels; ++nChannel)
        m_EcomData.value[nChannel] = -1;
    for (int i = 0; i < qv::ecom::kValueErr; ++i)
        m_EcomData.state[i] = qv::ecom::kStateNotMonitored;
    m_EcomData.state[qv::ecom::kValueErr] = qv::ecom::kStateRead;
    m_EcomData.state[qv::ecom::kValueErrm] = qv::ecom::kStateRead;
}

void CMonitorDlg::ReadEcomValue(int nChannel) {
    const bool voltage = qv::ChannelIs(nChannel, qv::ChannelKind::Voltage);
    if (!voltage && !qv::ChannelIs(nChannel, qv::ChannelKind::Temperature))
        return;
    std::int32_t& state = m_EcomData.state[StateIndexOfValue(nChannel)];
    if (NetRasFlag(voltage ? kNetRasVoltate : kNetRasTempture) != 1) {
        state = qv::ecom::kStateSwitchedOff;
        return;
    }
    if (m_nEnabled[nChannel] != 1) {
        state = qv::ecom::kStateNotMonitored; // the value keeps its last reading
        return;
    }
    int nValue = 0;
    const int nResult = voltage ? GetCurrentVolt(nChannel, &nValue) : GetCurrentTemp(nChannel, &nValue);
    SetField(m_EcomData, nChannel, nValue, nResult);
    m_metrics.channel[nChannel].value.Set(nResult, nValue);
}

void CMonitorDlg::ReadEcomIo() {
    const auto input0 = [](CMonitorDlg& d, int* p) { return d.GetUniversalIn(1, p); };
    const auto input1 = [](CMonitorDlg& d, int* p) { return d.GetUniversalIn(2, p); };
    const auto dout = [](CMonitorDlg& d, int* p) { return d.GetWarningDOUT(p); };
    const auto alarm = [](CMonitorDlg& d, int* p) { return d.GetWarningOut(3, p); };
    const auto lamp = [](CMonitorDlg& d, int* p) { return d.GetWarningOut(2, p); };
    struct Io {
        int value;
        int gate;
        int (*read)(CMonitorDlg&, int*);
    };
    const Io fields[] = {
        {qv::ecom::kValueInput0, kNetRasDin, input0}, {qv::ecom::kValueInput1, kNetRasDin, input1},
        {qv::ecom::kValueDout, kNetRasDout, dout},    {qv::ecom::kValueAlarm, kNetRasAlam, alarm},
        {qv::ecom::kValueLamp, kNetRasLamp, lamp},
    };
    for (const Io& f : fields) {
        if (NetRasFlag(f.gate) != 1) {
            m_EcomData.state[StateIndexOfValue(f.value)] = qv::ecom::kStateSwitchedOff;
            continue;
        }
        int nValue = 0;
        const int nResult = f.read(*this, &nValue);
        SetField(m_EcomData, f.value, nValue, nResult);
        if (qv::monitor::Reading* r = MetricsReadingOf(m_metrics, f.value))
            r->Set(nResult, nValue);
    }
}

void CMonitorDlg::SetEcomErrorBit(int nChannel, int nBit) {
    if (const int bit = qv::StatusBit(nChannel); bit >= 0)
        SetBit(m_EcomData.value[qv::ecom::kValueErr], bit, nBit);
}

void CMonitorDlg::SetEcomEnableBit(int nChannel) {
    const int bit = qv::StatusBit(nChannel);
    if (bit < 0)
        return;
    const char* key = qv::ChannelKey(nChannel);
    CQV_Registry reg(key);
    int nOn = 0;
    if (reg.GetRegFlag(key) == ERROR_SUCCESS)
        reg.GetRegBuffChk(&nOn);
    SetBit(m_EcomData.value[qv::ecom::kValueErrm], bit, nOn);
}

// StartMonitoring step 7: a fresh record, filled and handed to the service.
void CMonitorDlg::ResetStatusRecord() {
    ResetEcomData();
    RefreshStatusRecord();
}

// Poll step 17.
void CMonitorDlg::PollRemoteService() {
    RefreshStatusRecord();
}

void CMonitorDlg::RefreshStatusRecord() {
    for (int nChannel = 0; nChannel <= 9; ++nChannel) // 9 has no value: nothing happens for it
        ReadEcomValue(nChannel);
    ReadEcomIo();
    UpdateRemoteService();
}

// Poll step 11.
void CMonitorDlg::PollStatusRecordStates() {
    const std::int32_t state =
        NetRasFlag(kNetRasErr) == 1 ? qv::ecom::kStateRead : qv::ecom::kStateSwitchedOff;
    m_EcomData.state[qv::ecom::kValueErr] = state;
    m_EcomData.state[qv::ecom::kValueErrm] = state;
}

// Poll step 14, every channel.
void CMonitorDlg::PollStatusRecordEnableBit(int nChannel) {
    SetEcomEnableBit(nChannel);
}
