/*
 * At the end of each poll, looks up whether a metrics file is named and, if so, copies the
 * snapshot, fills the copy's gaps from the driver and offers it to the writer. The name is looked
 * up anew each time, so a changed registry value takes effect at the next poll. The driver calls
 * run in the caller's thread, while formatting and writing are left to the writer's.
 */
#include "monitor/MetricsExport.h"

#include "platform/Registry.h"

#include <cstdlib>

namespace qv::monitor {
namespace {

// The driver's result first, then its value: the two must not be arguments of one call, whose
// order of evaluation is open.
template <class Read> void ReadInto(Reading& r, Read read) {
    int nValue = 0;
    const int nResult = read(&nValue);
    r.Set(nResult, nValue);
}

} // namespace

// The settings do not create the key, so a missing one is the usual case and costs one look-up.
void ReadMetricsFileName(std::string& name) {
    name.clear();
    // A variable that is set but empty counts as not set, and the registry value is used instead.
    if (const char* file = std::getenv("QV_METRICS_FILE"); file && *file) {
        name.assign(file);
        return;
    }
    HKEY hKey = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\EXPORT", 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    char szBuff[4096 + 1] = {};
    // One byte is held back: the buffer starts zeroed, so a value stored without its terminating
    // null still ends inside it.
    DWORD cbData = sizeof szBuff - 1;
    DWORD dwType = 0;
    const LONG status =
        RegQueryValueEx(hKey, "MetricsFile", nullptr, &dwType, reinterpret_cast<BYTE*>(szBuff), &cbData);
    RegCloseKey(hKey);
    if (status == ERROR_SUCCESS && dwType == REG_SZ)
        name.assign(szBuff);
}

void MetricsExport::PollEnded(const MetricsSnapshot& snapshot) {
    ReadMetricsFileName(m_path);
    if (m_path.empty())
        return;
    m_completed = snapshot;
    Complete(m_completed);
    m_writer.Offer(m_path, m_completed);
}

void MetricsExport::Complete(MetricsSnapshot& s) {
    for (int nChannel = 0; nChannel < kChannelCount; ++nChannel) {
        ChannelMetrics& c = s.channel[nChannel];
        if (!c.monitored)
            continue;
        if (ChannelIs(nChannel, ChannelKind::Voltage)) {
            // Unread covers a call that failed as well as one not made, so a reading without a
            // value is asked for here in both cases.
            if (!c.value.read)
                ReadInto(c.value, [&](int* p) { return m_driver.GetCurrentVolt(nChannel, p); });
            // One driver call gives both limits, so the upper one's flag stands for the pair.
            if (!c.upper.read) {
                int nUpper = 0;
                int nLower = 0;
                const int nResult = m_driver.GetVoltParam(nChannel, &nUpper, &nLower);
                c.upper.Set(nResult, nUpper);
                c.lower.Set(nResult, nLower);
            }
        } else if (ChannelIs(nChannel, ChannelKind::Temperature)) {
            if (!c.value.read)
                ReadInto(c.value, [&](int* p) { return m_driver.GetCurrentTemp(nChannel, p); });
            if (!c.upper.read)
                ReadInto(c.upper, [&](int* p) { return m_driver.GetTempParam(nChannel, p); });
        } else if (ChannelIs(nChannel, ChannelKind::Input) && !c.value.read) {
            ReadInto(c.value,
                     [&](int* p) { return m_driver.GetUniversalIn(UsesSecondValues(nChannel) ? 2 : 1, p); });
        }
    }
    if (!s.watchdogRunning.read)
        ReadInto(s.watchdogRunning, [&](int* p) { return m_driver.RunningWdt(p); });
    if (!s.alarm.read)
        ReadInto(s.alarm, [&](int* p) { return m_driver.GetWarningOut(3, p); });
    if (!s.lamp.read)
        ReadInto(s.lamp, [&](int* p) { return m_driver.GetWarningOut(2, p); });
    if (!s.dout.read)
        ReadInto(s.dout, [&](int* p) { return m_driver.GetWarningDOUT(p); });
}

} // namespace qv::monitor
