/*
 * Fills the status record with channel values, inputs, outputs and the two error words, each with
 * a state that tells how far its value can be relied on. ReadValues asks the gates first, then
 * takes readings and copies them into the metrics snapshot as well. The error words are built bit
 * by bit by SetErrorBit and SetEnableBits, while SetErrorWordStates sets their states. Reset
 * clears both words, so their bits have to be set again after it.
 */
#include "monitor/StatusRecord.h"

#include "monitor/remote/NetRasSettings.h"
#include "settings/CQV_Registry.h"

#include <cstring>

using namespace qv::remote;
using qv::ecom::StateIndexOfValue;

namespace qv::monitor {
namespace {

constexpr int kValueChannels = 9; // channels 0 to 8 have a value

// Any result other than 1 marks the field as a failed call, but the value is stored all the same,
// so a reader has to look at the state first. The value is narrowed to the record's 16 bits.
void SetField(ECOM_DATA& data, int nValue, int nRead, int nResult) {
    data.value[nValue] = static_cast<std::int16_t>(nRead);
    data.state[StateIndexOfValue(nValue)] = nResult == 1 ? qv::ecom::kStateRead : qv::ecom::kStateCallFailed;
}

// Where the snapshot keeps the input or output a status-record field holds.
Reading* SnapshotReadingOf(MetricsSnapshot& m, int nValue) {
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

// Works on the unsigned form so that bit 15 is handled like the others: setting it in 0 gives
// -32768. Only the lowest bit of nOn counts, so 2 clears the bit. With the word at 5, setting bit
// 1 gives 7 and clearing bit 0 gives 4.
void SetBit(std::int16_t& word, int nBit, int nOn) {
    const auto mask = static_cast<std::uint16_t>(1u << nBit);
    const auto w = static_cast<std::uint16_t>(word);
    word = static_cast<std::int16_t>(nOn & 1 ? w | mask : w & ~mask);
}

} // namespace

// The value channels start at -1, which tells a channel not yet read from one that read 0; the
// other values start at 0.
void StatusRecord::Reset() {
    std::memset(&m_data, 0, sizeof m_data);
    for (int nChannel = 0; nChannel < kValueChannels; ++nChannel)
        m_data.value[nChannel] = -1;
    for (int i = 0; i < qv::ecom::kValueErr; ++i)
        m_data.state[i] = qv::ecom::kStateNotMonitored;
    m_data.state[qv::ecom::kValueErr] = qv::ecom::kStateRead;
    m_data.state[qv::ecom::kValueErrm] = qv::ecom::kStateRead;
}

const NetRasFlags& StatusRecord::Gates() {
    return m_gates.Get(ReadNetRasFlags);
}

void StatusRecord::SetErrorWordStates() {
    // Only the states change here; the bits in both words stay as they are when the gate is off.
    const std::int32_t state = Gates()[kNetRasErr] == 1 ? qv::ecom::kStateRead : qv::ecom::kStateSwitchedOff;
    m_data.state[qv::ecom::kValueErr] = state;
    m_data.state[qv::ecom::kValueErrm] = state;
}

void StatusRecord::SetErrorBit(int nChannel, int nOn) {
    // A channel without a status bit gives a negative number and is passed over, since shifting by
    // it would be undefined.
    if (const int bit = qv::StatusBit(nChannel); bit >= 0)
        SetBit(m_data.value[qv::ecom::kValueErr], bit, nOn);
}

void StatusRecord::SetEnableBits() {
    // The flags come from the memo, but the bits are written at each call, which restores them
    // after a Reset. A flag that could not be read stays 0 and its bit is cleared.
    const auto& flags = m_enableBits.Get([] {
        std::array<int, kChannelCount> on{};
        for (int c = 0; c < kChannelCount; ++c) {
            if (qv::StatusBit(c) < 0)
                continue;
            const char* key = qv::ChannelKey(c);
            CQV_Registry reg(key);
            if (reg.GetRegFlag(key) == ERROR_SUCCESS)
                reg.GetRegBuffChk(&on[static_cast<std::size_t>(c)]);
        }
        return on;
    });
    for (int nChannel = 0; nChannel < kChannelCount; ++nChannel)
        if (const int bit = qv::StatusBit(nChannel); bit >= 0)
            SetBit(m_data.value[qv::ecom::kValueErrm], bit, flags[static_cast<std::size_t>(nChannel)]);
}

void StatusRecord::ReadValues(const int (&enabled)[kChannelCount], MetricsSnapshot& snapshot) {
    const NetRasFlags& gates = Gates();
    for (int nChannel = 0; nChannel < kValueChannels; ++nChannel)
        ReadValue(nChannel, enabled, gates, snapshot);
    ReadIo(gates, snapshot);
}

void StatusRecord::ReadValue(int nChannel, const int (&enabled)[kChannelCount], const NetRasFlags& gates,
                             MetricsSnapshot& snapshot) {
    const bool voltage = qv::ChannelIs(nChannel, qv::ChannelKind::Voltage);
    if (!voltage && !qv::ChannelIs(nChannel, qv::ChannelKind::Temperature))
        return;
    std::int32_t& state = m_data.state[StateIndexOfValue(nChannel)];
    // The gate of the channel's kind is tested before the channel's own flag, so a channel with
    // both off is shown as switched off. In either case the device is not asked, and the snapshot
    // is left alone.
    if (gates[voltage ? kNetRasVoltate : kNetRasTempture] != 1) {
        state = qv::ecom::kStateSwitchedOff;
        return;
    }
    if (enabled[nChannel] != 1) {
        state = qv::ecom::kStateNotMonitored; // the value keeps its last reading
        return;
    }
    int nValue = 0;
    const int nResult = m_readings.CurrentValue(nChannel, &nValue);
    // For these channels the channel number is also the index of the value field; the state has an
    // index of its own.
    SetField(m_data, nChannel, nValue, nResult);
    snapshot.channel[nChannel].value.Set(nResult, nValue);
}

void StatusRecord::ReadIo(const NetRasFlags& gates, MetricsSnapshot& snapshot) {
    const auto input0 = [](CQV_Ioctl& d, int* p) { return d.GetUniversalIn(1, p); };
    const auto input1 = [](CQV_Ioctl& d, int* p) { return d.GetUniversalIn(2, p); };
    const auto dout = [](CQV_Ioctl& d, int* p) { return d.GetWarningDOUT(p); };
    const auto alarm = [](CQV_Ioctl& d, int* p) { return d.GetWarningOut(3, p); };
    const auto lamp = [](CQV_Ioctl& d, int* p) { return d.GetWarningOut(2, p); };
    struct Io {
        int value;
        int gate;
        int (*read)(CQV_Ioctl&, int*);
    };
    // One row per field: where it goes, which gate it obeys and how it is read. Both inputs share
    // a gate. The lambdas capture nothing, which lets them serve as plain function pointers.
    const Io fields[] = {
        {qv::ecom::kValueInput0, kNetRasDin, input0}, {qv::ecom::kValueInput1, kNetRasDin, input1},
        {qv::ecom::kValueDout, kNetRasDout, dout},    {qv::ecom::kValueAlarm, kNetRasAlam, alarm},
        {qv::ecom::kValueLamp, kNetRasLamp, lamp},
    };
    for (const Io& f : fields) {
        // A closed gate changes the state alone; the value keeps its last reading. Unlike the
        // channels, these fields have no enable flag to test.
        if (gates[f.gate] != 1) {
            m_data.state[StateIndexOfValue(f.value)] = qv::ecom::kStateSwitchedOff;
            continue;
        }
        int nValue = 0;
        const int nResult = f.read(m_driver, &nValue);
        SetField(m_data, f.value, nValue, nResult);
        if (Reading* r = SnapshotReadingOf(snapshot, f.value))
            r->Set(nResult, nValue);
    }
}

} // namespace qv::monitor
