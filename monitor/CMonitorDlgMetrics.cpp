// CMonitorDlg: the monitor's own state in the poll's snapshot, at the end of every poll, before
// the snapshot's observers (the metrics file, MetricsExport) are given it.
#include "monitor/CMonitorDlg.h"

using qv::ChannelIs;
using qv::ChannelKind;
using qv::monitor::MetricsSnapshot;

namespace {

bool Bit(std::int16_t word, int bit) {
    return bit >= 0 && (static_cast<std::uint16_t>(word) >> bit & 1u) != 0;
}

} // namespace

void CMonitorDlg::NoteMonitorState(MetricsSnapshot& s) {
    const std::int16_t err = m_status.Data().value[qv::ecom::kValueErr];
    const std::int16_t errm = m_status.Data().value[qv::ecom::kValueErrm];
    for (int nChannel = 0; nChannel < qv::kChannelCount; ++nChannel) {
        qv::monitor::ChannelMetrics& c = s.channel[nChannel];
        const int bit = qv::StatusBit(nChannel);
        // The SMART channel has no monitoring flag of the poll's own: its ERRM bit is its "Flag".
        c.monitored = ChannelIs(nChannel, ChannelKind::Smart) ? Bit(errm, bit) : m_nEnabled[nChannel] == 1;
        c.inError = m_nLatched[nChannel] == 1 || Bit(err, bit);
    }
    s.errorPeriod = m_bErrorShown;
    // A device that refused the period reloaded keeps its own, and that one resets the machine.
    int nInForce = 0;
    s.watchdogPeriodSeconds = GetWdtPeriodInForce(&nInForce) == 1 ? nInForce : m_nWatchdogPeriod;
    if (m_lastReload) {
        // Whole milliseconds, the half rounded up: the file's three decimals, compared as a number.
        using namespace std::chrono;
        const auto since = duration_cast<microseconds>(steady_clock::now() - *m_lastReload).count();
        s.msSinceReload = (since + 500) / 1000;
    }
    s.mirrorDriver = m_bMirrorDriver;
    m_smart.NoteDisks(s);
    s.err = static_cast<std::uint16_t>(err & errm); // as a station reads it
    s.errm = static_cast<std::uint16_t>(errm);
}
