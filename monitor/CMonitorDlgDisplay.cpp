// CMonitorDlg: the channel status display -- per channel whether it is monitored and whether it
// failed and, in supervisor mode, the driver's value and limits and the watchdog's state.
#include "monitor/CMonitorDlg.h"
#include "monitor/ChannelControls.h"
#include "monitor/MonitorIds.h"
#include "platform/Registry.h"

#include <cstring>

using qv::monitor::ChannelControls;
using qv::monitor::ControlsOf;

namespace {

using qv::ChannelIs;
using qv::ChannelKind;

bool IsVoltage(int nChannel) {
    return ChannelIs(nChannel, ChannelKind::Voltage);
}
bool IsTemperature(int nChannel) {
    return ChannelIs(nChannel, ChannelKind::Temperature);
}
// Channels shown like a voltage row: status box and label.
bool HasStatusRow(int nChannel) {
    return IsVoltage(nChannel) || IsTemperature(nChannel) || ChannelIs(nChannel, ChannelKind::Backlight);
}

} // namespace

// Gives every channel's stored on/off flag in one go, through the m_channelFlags cache. The SMART
// channel is passed over here because ReadChannelFlag never consults its entry.
const CMonitorDlg::ChannelFlags& CMonitorDlg::MonitoringFlags() {
    return m_channelFlags.Get([] {
        ChannelFlags read;
        for (int c = 0; c < qv::kChannelCount; ++c) {
            if (ChannelIs(c, ChannelKind::Smart))
                continue;
            // Read straight from the registry: any non-zero hexadecimal text counts as on here.
            const CString path = CString("SOFTWARE\\QV3820\\") + qv::ChannelKey(c);
            HKEY hKey = 0;
            if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
                continue;
            // The buffer is one byte larger than the size passed to the registry and starts
            // zeroed. A value that fills all 256 bytes without its own terminator therefore still
            // ends in a zero.
            char szBuff[256 + 1] = {};
            DWORD cbData = 256;
            DWORD dwType = 0;
            const LONG status = RegQueryValueEx(hKey, qv::monitor::FlagValueName(c), nullptr, &dwType,
                                                reinterpret_cast<BYTE*>(szBuff), &cbData);
            // Closed before the status is looked at, so success and failure both release the key.
            RegCloseKey(hKey);
            // A missing value, or one longer than 256 bytes, makes the query fail; the channel
            // then counts as not found and its flag is 0.
            read.found[c] = status == ERROR_SUCCESS;
            read.on[c] = read.found[c] && qv::monitor::HexFlagIsOn(szBuff) ? 1 : 0;
        }
        return read;
    });
}

int CMonitorDlg::ReadChannelFlag(int nChannel, int bSupervisor) {
    return ReadChannelFlag(nChannel, bSupervisor, MonitoringFlags());
}

// Copies one channel's flag into m_nEnabled and returns 1 only if a flag was found. Without one,
// m_nEnabled and the boxes stay as they were, so a registry value that cannot be read for a moment
// does not switch monitoring off.
int CMonitorDlg::ReadChannelFlag(int nChannel, int bSupervisor, const ChannelFlags& flags) {
    if (!qv::IsChannel(nChannel))
        return 0;
    if (ChannelIs(nChannel, ChannelKind::Smart)) {
        // Held at 0, which also keeps SMART out of PollDriverCalls' list of channels whose event
        // could not be read.
        m_nEnabled[nChannel] = 0;
        ShowChannelStatus(nChannel, bSupervisor);
        return 0;
    }
    if (!flags.found[nChannel])
        return 0;
    m_nEnabled[nChannel] = flags.on[nChannel];
    // Voltage and temperature rows are left to ShowChannelRow, which first compares them with what
    // is on screen. The other channels are shown at once.
    if (!IsVoltage(nChannel) && !IsTemperature(nChannel))
        ShowChannelStatus(nChannel, bSupervisor);
    return 1;
}

// Step 6 for a voltage or a temperature: its flag, latch and (supervisor mode) readings.
CMonitorDlg::ChannelRow CMonitorDlg::ReadChannelRow(int nChannel, int bSupervisor) {
    ChannelRow row{m_nEnabled[nChannel], m_nLatched[nChannel], bSupervisor};
    // With the row cut short here the driver is not asked, and the channel's metrics get no value
    // or limits from this call.
    if (!bSupervisor || m_nEnabled[nChannel] != 1)
        return row;
    qv::monitor::ChannelMetrics& m = m_metrics.channel[nChannel];
    if (IsVoltage(nChannel)) {
        row.limitsResult = GetVoltParam(nChannel, &row.upper, &row.lower);
        // The metrics take the result code together with the number, before a failed read is reset
        // to 0 below.
        m.upper.Set(row.limitsResult, row.upper);
        m.lower.Set(row.limitsResult, row.lower);
    } else {
        // A temperature has an upper limit only.
        row.limitsResult = GetTempParam(nChannel, &row.upper);
        m.upper.Set(row.limitsResult, row.upper);
    }
    row.valueResult = m_readings.CurrentValue(nChannel, &row.value); // step 17 shares it
    m.value.Set(row.valueResult, row.value);
    // Whatever a failed read left behind is replaced by 0, so that it cannot make two otherwise
    // equal rows look different in ShowChannelRow.
    if (row.limitsResult != 1)
        row.upper = row.lower = 0;
    if (row.valueResult != 1)
        row.value = 0;
    return row;
}

// Shows a row from ReadChannelRow. With bStatus set, an unchanged row costs no box updates;
// without it, only the readings are written and the remembered row is forgotten.
void CMonitorDlg::ShowChannelRow(int nChannel, int bSupervisor, const ChannelRow& row, bool bStatus) {
    if (!bStatus) {
        m_shownRows[nChannel] = {}; // its status was not shown from this row
    } else {
        if (row == m_shownRows[nChannel])
            return; // its boxes show this already
        m_shownRows[nChannel] = row;
        ShowChannelStatus(nChannel, bSupervisor);
    }
    if (!bSupervisor || row.enabled != 1)
        return;
    const ChannelControls* c = ControlsOf(nChannel, true);
    const bool voltage = IsVoltage(nChannel);
    auto format = [voltage](int n) {
        return voltage ? qv::monitor::FormatVolt(n) : qv::monitor::FormatTemp(n);
    };
    // A failed read leaves the box with its earlier text, since ShowChannelStatus does not touch
    // the value and limit boxes of a monitored channel.
    if (row.limitsResult == 1) {
        SetBox(c->upper, format(row.upper));
        if (voltage)
            SetBox(c->lower, format(row.lower));
    }
    if (row.valueResult == 1)
        SetBox(c->value, format(row.value));
}

// Draws from m_nEnabled and m_nLatched, so both must be up to date before the call. Channels that
// are neither a status row, the watchdog nor the mirror set have nothing to draw.
void CMonitorDlg::ShowChannelStatus(int nChannel, int bSupervisor) {
    if (!qv::IsChannel(nChannel))
        return;
    if (HasStatusRow(nChannel)) {
        const ChannelControls* c = ControlsOf(nChannel, bSupervisor != 0);
        if (m_nEnabled[nChannel] == 1) {
            EnableItem(c->label, TRUE);
            SetBox(c->status, m_nLatched[nChannel] == 1 ? "Error" : "No Error");
        } else {
            EnableItem(c->label, FALSE);
            // An id of 0 stands for a box this channel or mode does not have.
            for (int nID : {c->status, c->value, c->upper, c->lower})
                if (nID)
                    DisableBox(nID);
        }
        return;
    }
    if (ChannelIs(nChannel, ChannelKind::Watchdog) && bSupervisor) {
        if (m_nEnabled[nChannel] != 1) {
            EnableItem(IDC_WDT_LABEL, FALSE);
            DisableBox(IDC_WDT_STATUS);
            return;
        }
        EnableItem(IDC_WDT_LABEL, TRUE);
        int nRunning = -1;
        // The latch comes first, and the driver is then not asked. If the call fails or gives
        // something other than 0 or 1, the box keeps its text.
        if (m_nLatched[nChannel] == 1)
            SetBox(IDC_WDT_STATUS, "Error");
        else if (RunningWdt(&nRunning) == 1 && (nRunning == 1 || nRunning == 0))
            SetBox(IDC_WDT_STATUS, nRunning == 1 ? "Count Down" : "Stop");
        return;
    }
    if (ChannelIs(nChannel, ChannelKind::Mirror)) {
        const qv::monitor::MirrorControls& m = qv::monitor::MirrorControlsOf(bSupervisor != 0);
        if (m_nEnabled[nChannel] == 1) {
            for (int nID : m.labels)
                EnableItem(nID, TRUE);
            ShowMirrorStatus(bSupervisor);
            return;
        }
        // With the mirror driver present, the viewer button keeps its state even though the mirror
        // set is not monitored.
        if (bSupervisor && !m_bMirrorDriver)
            EnableItem(IDC_GMLVIEW, FALSE);
        for (int nID : m.labels)
            EnableItem(nID, FALSE);
        for (int nID : m.boxes)
            DisableBox(nID);
    }
}

void CMonitorDlg::ShowEventError(int nChannel, int nState, int bSupervisor) {
    // Supervisor mode shows the latch at the next poll's status instead.
    if (bSupervisor || !HasStatusRow(nChannel) || nState != 1)
        return;
    SetBox(ControlsOf(nChannel, false)->status, "Error");
}

// Runs at step 9, after step 6 has drawn the same box, and goes by the driver's running state
// instead of the latch.
void CMonitorDlg::ShowWatchdog(int nRunning) {
    if (m_nEnabled[qv::kWatchdogChannel] != 1) {
        // Dropped while unmonitored, so that an old error does not reappear when monitoring is
        // switched on again.
        m_nLatched[qv::kWatchdogChannel] = 0;
        DisableBox(IDC_WDT_STATUS);
        return;
    }
    if (nRunning != 0) {
        SetBoxText(IDC_WDT_STATUS, "Count Down");
        return;
    }
    // A stopped counter reads "Error" only when the driver reports a timeout of 1, otherwise
    // "Stop".
    int nTimeout = 0;
    GetWdtTimeout(&nTimeout);
    SetBoxText(IDC_WDT_STATUS, nTimeout == 1 ? "Error" : "Stop");
}

// Uses the error just read at step 10, not the latch. An unmonitored backlight also loses its
// latch, as the watchdog does.
void CMonitorDlg::ShowBacklight(int nError, int bSupervisor) {
    const ChannelControls* c = ControlsOf(qv::kBacklightChannel, bSupervisor != 0);
    if (m_nEnabled[qv::kBacklightChannel] == 1) {
        SetBoxText(c->status, nError != 0 ? "Error" : "No Error");
        return;
    }
    m_nLatched[qv::kBacklightChannel] = 0;
    EnableItem(c->label, FALSE);
    DisableBox(c->status);
}
