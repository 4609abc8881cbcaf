// CMonitorDlg: the driver check before the window exists, the first display and the tray icon,
// and the end of the window.
#include "core/IconResources.h"
#include "monitor/CMonitorApp.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/MonitorIds.h"
#include "monitor/MonitorMessages.h"
#include "platform/window/MessagePump.h"
#include "settings/DriverCheck.h"

#include <algorithm>
#include <climits>
#include <cstring>

using qv::monitor::Message;
using qv::monitor::ShowMessage;

namespace {
constexpr unsigned long kNotifyIconDataSize = 88;
// The bits 1, 2 and 4: message, icon and tip are all passed in each call, so a modify also
// rewrites the tip, not just the icon.
constexpr unsigned int kTrayFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP; // 7
constexpr unsigned int kTrayIconId = 0;
} // namespace

// Returns 1 when monitoring can start, 0 when a box was shown and the quit message posted, and -1
// when a quit request ended the wait. StartMonitoring relies on the version data and cleared
// arrays set at the end here, so it must not run after any other result.
int CMonitorDlg::InitDriver() {
    const qv::DriverRetry retry = qv::ReadDriverRetry();
    // At most "Retry" + 1 attempts, each failed one followed by a wait. The wait runs the queue,
    // so a termination signal ends it, and the start, at once.
    for (int nCount = 0; GetDrvHandle() != 0;) {
        // The setting is unsigned but the wait takes an int: 3000000000 is cut to 2147483647
        // instead of turning negative in the cast.
        const int waitMs = static_cast<int>(std::min<unsigned>(retry.waitMs, INT_MAX));
        if (qv::window::PumpMessagesUntil(qv::window::QuitRequested, waitMs))
            return -1;
        // The count rises after the wait, so even the last failed attempt waits before the box.
        // With 2 retries, counts 1 and 2 try again and 3 gives up, after three attempts.
        if (++nCount > retry.retries) {
            ShowMessage(Message::DriverNotFound);
            PostQuitMessage(0);
            return 0;
        }
    }

    int nMajor = 0;
    int nMinor = 0;
    if (GetDrvVersion(&nMajor, &nMinor) != 1 || !qv::IsUsableDriverVersion(nMajor, nMinor)) {
        ShowMessage(Message::DriverTooOld);
        PostQuitMessage(0);
        return 0;
    }

    // As with GetDrvHandle, 0 means success. The result must be known before FindDisks below,
    // which takes it as its argument.
    if (GetSmiDrvHandle() == 0) {
        m_bMirrorDriver = 1;
        SetIdeErr(0);
    } else {
        // Without the mirror driver its monitoring is off for good, also in the settings program.
        m_bMirrorDriver = 0;
        if (IsMirrorEnabled())
            SetMirrorFlag(0);
    }

    std::memset(m_nEnabled, 0, sizeof(m_nEnabled));
    std::memset(m_nLatched, 0, sizeof(m_nLatched));
    m_nIdleCount = 0;
    std::memset(&m_osvi, 0, sizeof(m_osvi));
    // The call needs the structure's size filled in beforehand. If it fails, the zeros from the
    // memset remain and SmartAvailable answers false.
    m_osvi.dwOSVersionInfoSize = sizeof(m_osvi);
    GetVersionEx(&m_osvi);

    ReadSmartSettings();
    m_smart.FindDisks(m_bMirrorDriver == 1);
    std::memset(m_smart.m_SmartLogged, 0, sizeof(m_smart.m_SmartLogged));
    m_bTrayIcon = 0;
    return 1;
}

BOOL CMonitorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_shownBoxes.Forget(); // a new window shows its template
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    AttachRemoteService();
    m_listSmart.InsertColumn(0, "Device No.", LVCFMT_LEFT, 70);
    m_listSmart.InsertColumn(1, "Model", LVCFMT_LEFT, 220);
    m_listSmart.InsertColumn(2, "Status", LVCFMT_LEFT, 80);
    // Comes last because it fills the controls and may empty the list set up above.
    StartMonitoring();
    return TRUE;
}

void CMonitorDlg::StartMonitoring() {
    const int bSupervisor = IsSupervisorMode();
    std::fill(std::begin(m_shownRows), std::end(m_shownRows), ChannelRow{}); // every row shown anew
    // 1.
    std::memset(m_Event.m_nRecordFlag, 0, sizeof(m_Event.m_nRecordFlag));
    // 2.
    EnableItem(IDC_BUZZER_OFF, FALSE);
    EnableItem(IDC_RESET, FALSE);
    // 3. Without a notification area the window is the only way in: show it.
    m_bTrayIcon = TrayInsert(IDI_TRAY_NORMAL);
    if (!m_bTrayIcon && !IsWindowVisible())
        ShowWindow(SW_SHOW);
    // 4.
    ShowAllChannels(bSupervisor);
    // 5.
    ShowMirrorStatus(bSupervisor);
    // 6.
    int nRunning = 0;
    // Asked in both modes, but shown only to the supervisor: the user template has no watchdog
    // row.
    RunningWdt(&nRunning);
    if (bSupervisor)
        ShowWatchdog(nRunning);
    int nLightError = 0;
    GetLightblowErr(&nLightError);
    ShowBacklight(nLightError, bSupervisor);
    // 7.
    m_status.Reset();
    RefreshStatusRecord();
    // 8. The first poll checks SMART at once.
    if (SmartAvailable()) {
        m_smart.CheckAtNextPoll();
    } else {
        EnableItem(IDC_SMART_LIST, FALSE);
        if (m_listSmart.GetItemCount() > 0)
            m_listSmart.DeleteAllItems();
    }
    // 9.
    m_nPollDelayMs = kPollMs;
    // Started after the display is complete, so the first poll finds steps 1 to 8 done. The id is
    // kept because OnDestroy tests it for 0.
    m_nTimerID = SetTimer(kPollTimerId, m_nPollDelayMs);
}

using qv::ChannelIs;
using qv::ChannelKind;

void CMonitorDlg::ShowAllChannels(int bSupervisor) {
    const ChannelFlags flags = MonitoringFlags(); // one look at the settings for all channels
    for (int nChannel = 0; nChannel < qv::kChannelCount; ++nChannel) {
        // Runs for every channel, before the filter below: moving it after the filter would leave
        // the flags of the inputs, watchdog, backlight, mirror disk and SMART unread here.
        const int bFlagRead = ReadChannelFlag(nChannel, bSupervisor, flags);
        if (!ChannelIs(nChannel, ChannelKind::Voltage) && !ChannelIs(nChannel, ChannelKind::Temperature))
            continue;
        ShowChannelRow(nChannel, bSupervisor, ReadChannelRow(nChannel, bSupervisor), bFlagRead != 0);
    }
}

// Depends on m_osvi, which InitDriver fills; before that the answer means nothing.
bool CMonitorDlg::SmartAvailable() const {
    return m_osvi.dwPlatformId == VER_PLATFORM_WIN32_NT && m_osvi.dwMajorVersion >= 4;
}

// The mode is looked up at each call, so a changed mode reaches the tip at the next TrayInsert or
// TrayModify.
const char* CMonitorDlg::TrayTip() const {
    return IsSupervisorMode() ? "Orvane Administrator" : "Orvane User";
}

int CMonitorDlg::TrayInsert(HICON hIcon) {
    return TasktrayInsert(kNotifyIconDataSize, m_hWnd, kTrayIconId, kTrayFlags, WM_TRAY_NOTIFY, hIcon,
                          TrayTip());
}

// Window and icon id together identify the icon, so both must stay equal to those in TrayInsert.
int CMonitorDlg::TrayModify(HICON hIcon) {
    return TasktrayModify(kNotifyIconDataSize, m_hWnd, kTrayIconId, kTrayFlags, WM_TRAY_NOTIFY, hIcon,
                          TrayTip());
}

// Acts on the first error only: while m_bErrorShown is set, further calls return without touching
// the tray. It also enables the reset button that StartMonitoring disabled.
void CMonitorDlg::ShowErrorSeen() {
    if (m_bErrorShown)
        return;
    m_bErrorShown = 1;
    m_bTrayIcon = TrayModify(IDI_TRAY_ERROR);
    EnableItem(IDC_RESET, TRUE);
}

// Without a confirmed answer nothing happens, and the window and its timer carry on.
void CMonitorDlg::OnCancel() {
    if (qv::monitor::Confirmed(ShowMessage(Message::ConfirmClose)))
        DestroyWindow();
}

// The rules and the notice go first, while the window still exists.
BOOL CMonitorDlg::DestroyWindow() {
    FreeSmartSettings();
    CloseNotice();
    return CDialog::DestroyWindow();
}

void CMonitorDlg::OnDestroy() {
    CDialog::OnDestroy();
    // A timer id other than 0 shows that StartMonitoring got its timer; the watchdog and tray icon
    // are dealt with only then.
    if (m_nTimerID != 0) {
        KillTimer(m_nTimerID);
        StopWdt();
        TasktrayDelete();
    } else {
        PostQuitMessage(0);
    }
    CloseRemoteService();
    m_metricsExport.m_writer.End();
}
