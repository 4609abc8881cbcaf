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
    // The backlight shares the status row but has no reading: ShowLimits and ShowValue return 0
    // for it.
    return IsVoltage(nChannel) || IsTemperature(nChannel) || ChannelIs(nChannel, ChannelKind::Backlight);
}

} // namespace

// Takes the channel's monitoring flag from the registry into m_nEnabled and redraws its status
// from it. Returns 1 only when the flag was read; when the key or value cannot be read, m_nEnabled
// and the boxes keep what they had.
int CMonitorDlg::ReadChannelFlag(int nChannel, int bSupervisor) {
    if (!qv::IsChannel(nChannel))
        return 0;
    if (ChannelIs(nChannel, ChannelKind::Smart)) {
        m_nEnabled[nChannel] = 0;
        ShowChannelStatus(nChannel, bSupervisor);
        return 0;
    }
    // Read straight from the registry: any non-zero hexadecimal text counts as on here.
    const CString path = CString("SOFTWARE\\QV3820\\") + qv::ChannelKey(nChannel);
    HKEY hKey = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    // One byte more than cbData offers, and zeroed, so text stored without a terminator still
    // ends. A value longer than 256 bytes fails the query and counts as unreadable.
    char szBuff[256 + 1] = {};
    DWORD cbData = 256;
    DWORD dwType = 0;
    const LONG status = RegQueryValueEx(hKey, qv::monitor::FlagValueName(nChannel), nullptr, &dwType,
                                        reinterpret_cast<BYTE*>(szBuff), &cbData);
    RegCloseKey(hKey);
    if (status != ERROR_SUCCESS)
        return 0;
    // Stored as exactly 1 or 0, because the display code compares with 1: the text "1F" gives 1,
    // not 31.
    m_nEnabled[nChannel] = qv::monitor::HexFlagIsOn(szBuff) ? 1 : 0;
    ShowChannelStatus(nChannel, bSupervisor);
    return 1;
}

// Draws from m_nEnabled and m_nLatched and changes neither, so the flag must be up to date before
// the call. The watchdog is drawn in supervisor mode only.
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
            // An id of 0 stands for a box this row does not have in the current mode.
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
        // A latched error wins over the running state. Starting from -1, a call that succeeds
        // without filling in 0 or 1 leaves the box's text alone, as a failed call does.
        int nRunning = -1;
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
        // The viewer button is disabled only when the mirror driver is absent as well; with the
        // driver there, an unmonitored mirror leaves the button as it is.
        if (bSupervisor && !m_bMirrorDriver)
            EnableItem(IDC_GMLVIEW, FALSE);
        for (int nID : m.labels)
            EnableItem(nID, FALSE);
        for (int nID : m.boxes)
            DisableBox(nID);
    }
}

// Returns the driver's result, or 0 for a channel that is not monitored or has no limits. The
// metrics take the result even when the call failed, while the boxes change only on 1 and
// otherwise keep their last text.
int CMonitorDlg::ShowLimits(int nChannel) {
    if (!qv::IsChannel(nChannel) || m_nEnabled[nChannel] != 1)
        return 0;
    const ChannelControls* c = ControlsOf(nChannel, true);
    if (IsVoltage(nChannel)) {
        int nUpper = 0;
        int nLower = 0;
        const int result = GetVoltParam(nChannel, &nUpper, &nLower);
        // One driver call delivers both limits, so both are recorded with the same result.
        m_metrics.channel[nChannel].upper.Set(result, nUpper);
        m_metrics.channel[nChannel].lower.Set(result, nLower);
        if (result == 1) {
            SetBox(c->upper, qv::monitor::FormatVolt(nUpper));
            SetBox(c->lower, qv::monitor::FormatVolt(nLower));
        }
        return result;
    }
    // Temperatures have an upper limit only; the lower one is left untouched in the metrics.
    if (IsTemperature(nChannel)) {
        int nUpper = 0;
        const int result = GetTempParam(nChannel, &nUpper);
        m_metrics.channel[nChannel].upper.Set(result, nUpper);
        if (result == 1)
            SetBox(c->upper, qv::monitor::FormatTemp(nUpper));
        return result;
    }
    return 0;
}

// The counterpart of ShowLimits for the current reading, with the same return values and the same
// handling of a failed call.
int CMonitorDlg::ShowValue(int nChannel) {
    if (!qv::IsChannel(nChannel) || m_nEnabled[nChannel] != 1)
        return 0;
    const ChannelControls* c = ControlsOf(nChannel, true);
    int nValue = 0;
    if (IsVoltage(nChannel)) {
        const int result = GetCurrentVolt(nChannel, &nValue);
        m_metrics.channel[nChannel].value.Set(result, nValue);
        if (result == 1)
            SetBox(c->value, qv::monitor::FormatVolt(nValue));
        return result;
    }
    if (IsTemperature(nChannel)) {
        const int result = GetCurrentTemp(nChannel, &nValue);
        m_metrics.channel[nChannel].value.Set(result, nValue);
        if (result == 1)
            SetBox(c->value, qv::monitor::FormatTemp(nValue));
        return result;
    }
    return 0;
}

// Only ever sets "Error". The way back to "No Error" is ShowChannelStatus, once the latch is
// cleared.
void CMonitorDlg::ShowEventError(int nChannel, int nState, int bSupervisor) {
    // Supervisor mode shows the latch at the next poll's status instead.
    if (bSupervisor || !HasStatusRow(nChannel) || nState != 1)
        return;
    SetBox(ControlsOf(nChannel, false)->status, "Error");
}

void CMonitorDlg::ShowWatchdog(int nRunning) {
    if (m_nEnabled[qv::kWatchdogChannel] != 1) {
        // Dropping the latch with the monitoring keeps an old error from showing when the channel
        // is switched on again.
        m_nLatched[qv::kWatchdogChannel] = 0;
        DisableBox(IDC_WDT_STATUS);
        return;
    }
    if (nRunning != 0) {
        SetDlgItemText(IDC_WDT_STATUS, "Count Down");
        return;
    }
    // The timeout is asked for only when the watchdog is stopped, to tell an expiry from an
    // ordinary stop. Starting at 0, it reads as "Stop" if the call leaves it unset.
    int nTimeout = 0;
    GetWdtTimeout(&nTimeout);
    SetDlgItemText(IDC_WDT_STATUS, nTimeout == 1 ? "Error" : "Stop");
}

// Shows the state passed in, not the latch, so the text returns to "No Error" as soon as nError is
// 0. An unmonitored backlight also loses its latch, as the watchdog does in ShowWatchdog.
void CMonitorDlg::ShowBacklight(int nError, int bSupervisor) {
    const ChannelControls* c = ControlsOf(qv::kBacklightChannel, bSupervisor != 0);
    if (m_nEnabled[qv::kBacklightChannel] == 1) {
        SetDlgItemText(c->status, nError != 0 ? "Error" : "No Error");
        return;
    }
    m_nLatched[qv::kBacklightChannel] = 0;
    EnableItem(c->label, FALSE);
    DisableBox(c->status);
}
