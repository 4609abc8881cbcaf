#include "monitor/PollReadings.h"

namespace qv::monitor {

void PollReadings::Begin() {
    End();
    m_open = true;
}

void PollReadings::End() {
    m_open = false;
    for (Kept& k : m_values)
        k = {};
    for (Kept& k : m_disks)
        k = {};
    m_array = m_active = {};
}

template <class Read> PollReadings::Kept& PollReadings::Ask(Kept& kept, Read read) {
    if (!m_open || !kept.asked) {
        kept = {};
        kept.result = read(kept);
        kept.asked = m_open;
    }
    return kept;
}

// Each answer is copied out as the driver gave it: a call that failed may still have written.
int PollReadings::CurrentValue(int nChannel, int* pnValue) {
    const bool voltage = ChannelIs(nChannel, ChannelKind::Voltage);
    if (!voltage && !ChannelIs(nChannel, ChannelKind::Temperature))
        return 0;
    Kept& k = Ask(m_values[nChannel], [&](Kept& r) {
        r.value = *pnValue;
        return voltage ? m_driver.GetCurrentVolt(nChannel, &r.value)
                       : m_driver.GetCurrentTemp(nChannel, &r.value);
    });
    *pnValue = k.value;
    return k.result;
}

int PollReadings::ArrayStatus(int* pnStatus) {
    Kept& k = Ask(m_array, [&](Kept& r) {
        r.value = *pnStatus;
        return m_mirror.GetSmiAryStatus(&r.value);
    });
    *pnStatus = k.value;
    return k.result;
}

int PollReadings::DiskStatus(int nDisk, int* pnKind, int* pnState) {
    if (nDisk != 0 && nDisk != 1)
        return m_mirror.GetSmiDevStatus(nDisk, pnKind, pnState);
    Kept& k = Ask(m_disks[nDisk], [&](Kept& r) {
        r.value = *pnKind;
        r.second = *pnState;
        return m_mirror.GetSmiDevStatus(nDisk, &r.value, &r.second);
    });
    *pnKind = k.value;
    *pnState = k.second;
    return k.result;
}

int PollReadings::ActiveDisk(int* pnDisk) {
    Kept& k = Ask(m_active, [&](Kept& r) {
        r.value = *pnDisk;
        return m_mirror.GetSmiActiveDrive(&r.value);
    });
    *pnDisk = k.value;
    return k.result;
}

} // namespace qv::monitor
