// CMonitorDlg: one poll, once a second on the window thread. The timer is one-shot: killed at the
// poll's start, re-armed at its end, so two polls never overlap and a long poll only delays the
// next one. The whole poll runs in its PollContext: the settings inside one read transaction, so
// each read costs no transaction of its own, and its driver calls marked as one poll of the board,
// which may group them likewise; both end before the timer is re-armed, and a change saved
// meanwhile is seen by the next poll. The boxes change at the poll's end, and only those whose
// word or state differs from what they showed before it. The poll's event-log records are
// committed together when its context closes, in one transaction. At its end the poll flushes
// the event log: records that a locked log held back are written, and the poll's records are
// handed to the log's own thread for the disk.
#include "core/CQV_Beep.h"
#include "core/IconResources.h"
#include "monitor/CMonitorApp.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/MonitorIds.h"
#include "monitor/MonitorMessages.h"
#include "platform/EventLog.h"
#include "platform/Registry.h"
#include "settings/CQV_Registry.h"
#include "settings/StoreHealth.h"

void CMonitorDlg::OnTimer(UINT_PTR nIDEvent) {
    CDialog::OnTimer(nIDEvent); // 1
    if (nIDEvent == kWatchdogKeeperTimerId) {
        ReloadWatchdog(); // a box opened from the poll is open
        return;
    }
    m_poll.Open(m_hWnd);
    m_metrics = {};
    const int nShutdown = Poll(); // 2 to 17, then the metrics file
    m_poll.Close();
    qv::FlushEventLog();
    PollSettingsStore();
    PollDriverCalls();
    // 18. After an operating-system shutdown was started the next poll waits longer. A window
    // destroyed meanwhile (a signal while a box of the poll was open) polls no more.
    if (m_hWnd) {
        m_nPollDelayMs = nShutdown == 1 ? kPollAfterShutdownMs : kPollMs;
        m_nTimerID = SetTimer(kPollTimerId, m_nPollDelayMs);
    }
}

void CMonitorDlg::ReloadWatchdog() {
    const int nSeconds = m_watchdogSeconds.Get([this] {
        int n = 0;
        m_Wdt.SetCounter(&n);
        return n;
    });
    m_bReloadFailed = SetWdtCounter(nSeconds) != 1;
    m_nWatchdogPeriod = nSeconds;
    if (!m_bReloadFailed)
        m_lastReload = std::chrono::steady_clock::now();
}

// The box may stay open for minutes: the poll's timer is killed meanwhile, so the keeper reloads
// the watchdog, and the poll's context is let go (PollContext::WhileReleased).
int CMonitorDlg::ModalFromPoll(const std::function<int()>& box) {
    if (!m_poll.IsOpen())
        return box();
    return m_poll.WhileReleased([&] {
        SetTimer(kWatchdogKeeperTimerId, kPollMs);
        const int result = box();
        KillTimer(kWatchdogKeeperTimerId);
        return result;
    });
}

int CMonitorDlg::Poll() {
    PollBuzzerButton();                         // 2
    KillTimer(m_nTimerID);                      // 3
    const int bSupervisor = IsSupervisorMode(); // 4
    PollTrayIcon();                             // 5
    ShowAllChannels(bSupervisor);               // 6
    PollMasks();                                // 7
    ReloadWatchdog();                           // 8: the watchdog is reloaded once per poll
    PollWatchdog(bSupervisor);                  // 9
    PollBacklight(bSupervisor);                 // 10
    m_status.SetErrorWordStates();              // 11
    int bBuzzer = 0;
    if (m_bMirrorDriver == 1 && m_mirror.Poll()) // 12
        bBuzzer = 1;
    if (SmartAvailable() && m_smart.Poll(m_bMirrorDriver == 1, {m_pSmartSettings.get(), m_nSmartSettings}))
        bBuzzer = 1; // 13
    if (m_channelEvents.Poll({m_nEnabled, m_nLatched}, m_metrics))
        bBuzzer = 1;                                      // 14
    const int nShutdown = PollBuzzerAndShutdown(bBuzzer); // 15
    PollDiskTurnOff();                                    // 16
    RefreshStatusRecord();                                // 17
    m_storeNotices.NotePresence();                        // told after the poll, by PollSettingsStore
    NoteMonitorState(m_metrics);
    m_metricsExport.PollEnded(m_metrics);
    return nShutdown;
}

// After the poll: what went wrong with the stores is told (StoreNotices).
void CMonitorDlg::PollSettingsStore() {
    m_storeNotices.Poll([this](const char* text) { ShowNotice(text); });
}

// A monitored channel whose event could not be read at step 14 is not watched, nor is the machine
// by a watchdog that could not be reloaded.
void CMonitorDlg::PollDriverCalls() {
    std::vector<std::string> failing;
    for (int nChannel = 0; nChannel < qv::kChannelCount; ++nChannel)
        if (m_nEnabled[nChannel] == 1 && !m_metrics.channel[nChannel].event.read)
            failing.emplace_back(qv::ChannelName(nChannel));
    if (m_bReloadFailed)
        failing.emplace_back("watchdog reload");
    m_driverNotices.Poll(failing, [this](const char* text) { ShowNotice(text); });
}

// Step 2: "Buzzer Off" usable exactly while the buzzer sounds.
void CMonitorDlg::PollBuzzerButton() {
    EnableItem(IDC_BUZZER_OFF, CQV_Beep::GetStartBuzzerFlag() ? TRUE : FALSE);
}

// Step 5: a tray icon whose last add or change failed is changed, or else added, again.
void CMonitorDlg::PollTrayIcon() {
    if (m_bTrayIcon)
        return;
    const HICON hIcon = m_bErrorShown == 1 ? IDI_TRAY_ERROR : IDI_TRAY_NORMAL;
    m_bTrayIcon = TrayModify(hIcon);
    if (!m_bTrayIcon)
        m_bTrayIcon = TrayInsert(hIcon);
}

// Step 7: the hardware's own reactions, each mask computed right before its driver call.
void CMonitorDlg::PollMasks() {
    const std::array<int, 6>& mask = m_masks.Get([this] {
        std::array<int, 6> m;
        m.fill(1);
        m_Wdt.SetMask(2, &m[0]);
        m_Wdt.SetMask(3, &m[1]);
        m_Wdt.SetMask(4, &m[2]);
        m_Universal.SetInMask(1, &m[3]);
        m_Universal.SetInMask(2, &m[4]);
        m_Reset.SetMask(&m[5]);
        return m;
    });
    SetWdtMask(2, mask[0]);
    SetWdtMask(3, mask[1]);
    SetWdtResetMask(mask[2]);
    SetUniversalInMask(1, mask[3]);
    SetUniversalInMask(2, mask[4]);
    SetResetMask(mask[5]);
}

// Step 9.
void CMonitorDlg::PollWatchdog(int bSupervisor) {
    int nRunning = 0;
    if (!bSupervisor)
        return;
    const int nResult = RunningWdt(&nRunning);
    m_metrics.watchdogRunning.Set(nResult, nRunning);
    if (nResult == 1)
        ShowWatchdog(nRunning);
}

// Step 10.
void CMonitorDlg::PollBacklight(int bSupervisor) {
    int nError = 0;
    if (GetLightblowErr(&nError) == 1)
        ShowBacklight(nError, bSupervisor);
}

// Step 12: MirrorCheck. Step 13: SmartCheck. Step 14: ChannelEvents.

// Step 15: the buzzer when a channel called for it, then a shutdown the engine was asked for.
// Returns 1 when an operating-system shutdown was started.
int CMonitorDlg::PollBuzzerAndShutdown(int bBuzzer) {
    if (bBuzzer == 1)
        m_Event.StartBuzzer();
    const int nShutdown = m_Event.StartShutdown();
    m_Event.SetShutdownStartFlag(0);
    return nShutdown;
}

// Step 16: CMonitorDlgMirror.cpp.
