// CMonitorDlg: the metrics file. At the end of every poll, when a file is named ("MetricsFile" of
// key "EXPORT", or QV_METRICS_FILE), the poll's own driver readings, completed by those it did not
// need for its display, are handed to the metrics writer's thread; the poll never waits for the
// file.
#include "devices/common/WatchdogPeriod.h"
#include "monitor/CMonitorDlg.h"
#include "platform/Registry.h"

#include <cstdlib>

using qv::ChannelIs;
using qv::ChannelKind;
using qv::monitor::MetricsSnapshot;

namespace {

// QV_METRICS_FILE, else "MetricsFile" of "EXPORT"; empty when metrics are off. The settings do
// not create the key, so a missing one is the usual case and costs one look-up.
std::string MetricsFileName() {
    if (const char* file = std::getenv("QV_METRICS_FILE"); file && *file)
        return file;
    HKEY hKey = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\EXPORT", 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return {};
    char szBuff[4096 + 1] = {};
    DWORD cbData = sizeof szBuff - 1;
    DWORD dwType = 0;
    const LONG status =
        RegQueryValueEx(hKey, "MetricsFile", nullptr, &dwType, reinterpret_cast<BYTE*>(szBuff), &cbData);
    RegCloseKey(hKey);
    if (status != ERROR_SUCCESS || dwType != REG_SZ)
        return {};
    return szBuff;
}

// The driver's result first, then its value: the two must not be arguments of one call, whose
// order of evaluation is open.
template <class Read> void ReadInto(qv::monitor::Reading& r, Read read) {
    int nValue = 0;
    const int nResult = read(&nValue);
    r.Set(nResult, nValue);
}

bool Bit(std::int16_t word, int bit) {
    return bit >= 0 && (static_cast<std::uint16_t>(word) >> bit & 1u) != 0;
}

} // namespace

void CMonitorDlg::PollMetrics() {
    const std::string path = MetricsFileName();
    if (path.empty())
        return;
    CompleteMetrics(m_metrics);
    m_metricsWriter.Offer(path, m_metrics);
}

void CMonitorDlg::CompleteMetrics(MetricsSnapshot& s) {
    const std::int16_t err = m_EcomData.value[qv::ecom::kValueErr];
    const std::int16_t errm = m_EcomData.value[qv::ecom::kValueErrm];
    for (int nChannel = 0; nChannel < qv::kChannelCount; ++nChannel) {
        qv::monitor::ChannelMetrics& c = s.channel[nChannel];
        const int bit = qv::StatusBit(nChannel);
        // The SMART channel has no monitoring flag of the poll's own: its ERRM bit is its "Flag".
        c.monitored = ChannelIs(nChannel, ChannelKind::Smart) ? Bit(errm, bit) : m_nEnabled[nChannel] == 1;
        c.inError = m_nLatched[nChannel] == 1 || Bit(err, bit);
        if (!c.monitored)
            continue;
        if (ChannelIs(nChannel, ChannelKind::Voltage)) {
            if (!c.value.read)
                ReadInto(c.value, [&](int* p) { return GetCurrentVolt(nChannel, p); });
            if (!c.upper.read) {
                int nUpper = 0;
                int nLower = 0;
                const int nResult = GetVoltParam(nChannel, &nUpper, &nLower);
                c.upper.Set(nResult, nUpper);
                c.lower.Set(nResult, nLower);
            }
        } else if (ChannelIs(nChannel, ChannelKind::Temperature)) {
            if (!c.value.read)
                ReadInto(c.value, [&](int* p) { return GetCurrentTemp(nChannel, p); });
            if (!c.upper.read)
                ReadInto(c.upper, [&](int* p) { return GetTempParam(nChannel, p); });
        } else if (ChannelIs(nChannel, ChannelKind::Input) && !c.value.read) {
            ReadInto(c.value,
                     [&](int* p) { return GetUniversalIn(qv::UsesSecondValues(nChannel) ? 2 : 1, p); });
        }
    }
    s.errorPeriod = m_bErrorShown;
    if (!s.watchdogRunning.read)
        ReadInto(s.watchdogRunning, [&](int* p) { return RunningWdt(p); });
    // A device that refused the period reloaded keeps its own, and that one resets the machine.
    s.watchdogPeriodSeconds = qv::dev::WatchdogPeriodInForce().value_or(m_nWatchdogPeriod);
    if (m_lastReload)
        s.secondsSinceReload =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - *m_lastReload).count();
    s.mirrorDriver = m_bMirrorDriver;
    for (int nDisk = 0; nDisk < 2; ++nDisk) {
        s.smart[nDisk] = m_smartMetrics[nDisk];
        s.smart[nDisk].present = m_bDiskPresent[nDisk];
        s.smart[nDisk].model = m_szModel[nDisk];
    }
    s.err = static_cast<std::uint16_t>(err & errm); // as a station reads it
    s.errm = static_cast<std::uint16_t>(errm);
    if (!s.alarm.read)
        ReadInto(s.alarm, [&](int* p) { return GetWarningOut(3, p); });
    if (!s.lamp.read)
        ReadInto(s.lamp, [&](int* p) { return GetWarningOut(2, p); });
    if (!s.dout.read)
        ReadInto(s.dout, [&](int* p) { return GetWarningDOUT(p); });
}
