#pragma once
// The monitor's main window. It is at once the window (a modeless dialog that starts hidden behind
// the tray icon), the client of the monitoring driver (CQV_Ioctl), the tray icon (CQV_Tasktray) and
// the client of the mirror-disk driver (CQV_SmiIoctl). It polls once a second on a one-shot timer
// that the poll re-arms at its end. The poll's steps with logic of their own are plain classes
// over the drivers and the settings store (StatusRecord, ChannelEvents, MirrorCheck, SmartCheck,
// the observer MetricsExport); the window runs them in order and shows what they decide (View).
//
// Its code is split by concern:
//   CMonitorDlg.cpp         construction, message map, creation
//   CMonitorDlgStart.cpp    driver check, first display (StartMonitoring), tray icon, the end
//   CMonitorDlgButtons.cpp  the operator's buttons, tray callback, minimize, signals
//   CMonitorDlgDisplay.cpp  the channel status boxes
//   CMonitorDlgPoll.cpp     one poll (OnTimer), step by step
//   CMonitorDlgView.cpp     what the steps show: error seen, buttons, the SMART list
//   CMonitorDlgMirror.cpp   the mirror set's boxes and the hard-disk turn-off
//   CMonitorDlgSmartRules.cpp  the per-model SMART rules read at start-up
//   CMonitorDlgSmartLog.cpp the SMART log files and the box shown when one cannot be written
//   CMonitorDlgNotice.cpp   the notice window of the remote service, the stores and the drivers
//   CMonitorDlgRemote.cpp   the status record handed to the remote service, kept in step with its
//                           settings, remote writes
//   CMonitorDlgMetrics.cpp  the monitor's own state in the poll's snapshot
#include "core/CQV_Event.h"
#include "core/CQV_Reset.h"
#include "core/CQV_Tasktray.h"
#include "core/CQV_Universal.h"
#include "core/CQV_Wdt.h"
#include "devices/common/ChannelTable.h"
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"
#include "monitor/ChannelEvents.h"
#include "monitor/DriverNotices.h"
#include "monitor/MetricsExport.h"
#include "monitor/MetricsSnapshot.h"
#include "monitor/MirrorCheck.h"
#include "monitor/PollContext.h"
#include "monitor/PollReadings.h"
#include "monitor/ShownBoxes.h"
#include "monitor/SmartCheck.h"
#include "monitor/SmartEvents.h"
#include "monitor/SmartLogWriter.h"
#include "monitor/SmartRules.h"
#include "monitor/StatusRecord.h"
#include "monitor/StoreNotices.h"
#include "monitor/remote/CEcomLink.h"
#include "monitor/remote/ExposureWarning.h"
#include "monitor/remote/NetRasSettings.h"
#include "monitor/remote/RemoteTrouble.h"
#include "platform/Registry.h"
#include "platform/Version.h"
#include "platform/window/Afx.h"
#include "settings/SettingsMemo.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CMonitorDlg : public CDialog, public CQV_Ioctl, public CQV_Tasktray, public CQV_SmiIoctl {
public:
    explicit CMonitorDlg(CWnd* pParent = nullptr);
    ~CMonitorDlg() override;

    BOOL DestroyWindow() override;
    void BeginModalState() override;
    void EndModalState() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    using CDialog::Create;
    // Creates the (hidden) window from m_nTemplateID with m_pParent.
    virtual BOOL Create();

    // Before the window exists: opens the drivers (with retries) and checks the version; 1 when the
    // monitor may run. On 0 the operator was told and the quit is asked for; -1 when a quit (a
    // termination signal) ended the wait for the driver.
    int InitDriver();
    // First display, tray icon and first poll timer; at start and after every Reset.
    void StartMonitoring();
    // The notice window (template 131) with text; CloseNotice destroys it, CloseNoticeOf only
    // while it shows text (the window is shared: one teller's recovery leaves another's notice).
    void ShowNotice(const CString& text);
    void CloseNotice();
    void CloseNoticeOf(const CString& text);

    // Hands the status record to the service, then starts, restarts or stops it as "NETRAS"
    // says; at start and at the end of every poll.
    void UpdateRemoteService();

    // Channel display.
    int ReadChannelFlag(int nChannel, int bSupervisor);
    void ShowChannelStatus(int nChannel, int bSupervisor);
    // A voltage's or temperature's row as the poll read it; the row's boxes are set only when it
    // differs from what they were last set from.
    struct ChannelRow {
        int enabled = -1, latched = 0, supervisor = 0;
        int limitsResult = 0, upper = 0, lower = 0;
        int valueResult = 0, value = 0;
        bool operator==(const ChannelRow&) const = default;
    };
    ChannelRow ReadChannelRow(int nChannel, int bSupervisor);
    // bStatus: the flag was read, so the status is shown too (else only the readings, as they
    // were read).
    void ShowChannelRow(int nChannel, int bSupervisor, const ChannelRow& row, bool bStatus);
    void ShowEventError(int nChannel, int nState, int bSupervisor);
    void ShowWatchdog(int nRunning);
    void ShowBacklight(int nError, int bSupervisor);
    // Mirror-disk boxes: the set, both disks and the active disk; a set that is not good switches
    // the driver's error indication on.
    void ShowMirrorStatus(int bSupervisor);
    // "Flag" of "MIRROR" through the settings store: 1 when exactly "1".
    int IsMirrorEnabled();
    // Rewrites "Flag" of "MIRROR" ("1" for on = 1, else "0") when it can be read.
    void SetMirrorFlag(int nOn);
    // "Turnoff" of "MIRROR" in seconds (leading decimal digits); 300 when it cannot be read.
    int GetTurnoffTime();

    // SMART. The per-model rules are read once at start-up (CMonitorDlgSmartRules.cpp).
    void ReadSmartSettings();

    // SMART log files. Folder of the files: the program's folder with its trailing separator.
    int GetLogFolder(CString& strFolder);
    // 1 when the check's lines were written (or are on their way to a slow disk), 0 when the file
    // cannot be opened or written.
    int WriteSmartLog(int nDisk, const char* pModel, const QV_SMART_ATTRIBUTE_TABLE* pTable);
    // nShow 1: the box that says the log file could not be opened; anything else shows nothing.
    void ShowLogError(int nShow);

    // Message handlers.
    void OnTimer(UINT_PTR nIDEvent); // one poll
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    void OnBuzzerOff();
    void OnMinimize();
    void OnReset();
    void OnMirrorViewer();
    LRESULT OnTerminationSignal(WPARAM wParam, LPARAM lParam);
    // WM_ECOM_WRITE from the service thread: item 11 to 14, value. 0 done, 1 failed or unknown
    // item, 3 forbidden by the settings.
    LRESULT OnEcomWrite(WPARAM wParam, LPARAM lParam);

    int m_bMirrorDriver = 0;
    CListCtrl m_listSmart;
    OSVERSIONINFO m_osvi{};
    unsigned int m_nIdleCount = 0;
    HICON m_hIcon = 0;
    int m_bErrorShown = 0;
    UINT_PTR m_nTimerID = 0;
    UINT m_nPollDelayMs = 0; // what the poll timer was last armed with
    CQV_Reset m_Reset;
    CQV_Wdt m_Wdt;
    CQV_Universal m_Universal;
    int m_nLatched[qv::kChannelCount] = {};
    int m_nEnabled[qv::kChannelCount] = {};
    CQV_Event m_Event;
    CWnd* m_pParent = nullptr;
    UINT m_nTemplateID = 0;
    std::unique_ptr<QV_SMART_SETTING[]> m_pSmartSettings; // per-model rules, one entry per model
    int m_nSmartSettings = 0;
    CEcomLink m_Remote;
    CString m_strLogFolder;
    int m_bTrayIcon = 0;
    CDialog m_dlgNotice;

private:
    // What the poll's steps show, answered by this window (CMonitorDlgPollView.cpp).
    class View;
    std::unique_ptr<View> m_pView;

public:
    // What the poll's steps share of the driver's readings, open while the poll is.
    qv::monitor::PollReadings m_readings{*this, *this};
    // The poll's steps, plain classes over the drivers and the settings store.
    qv::monitor::StatusRecord m_status{*this, m_readings};
    qv::monitor::ChannelEvents m_channelEvents;
    qv::monitor::MirrorCheck m_mirror;
    qv::monitor::SmartCheck m_smart;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const qv::window::MessageMap* GetMessageMap() const override;

private:
    // Error-shown step: the first error of a period turns the tray icon to 140 and enables Reset.
    void ShowErrorSeen();
    // The tray icon's add or change with this window's arguments.
    int TrayInsert(HICON hIcon);
    int TrayModify(HICON hIcon);
    const char* TrayTip() const;
    // Channel flag, status and (supervisor mode) limits and value of every channel.
    void ShowAllChannels(int bSupervisor);
    void EnableItem(int nID, BOOL bEnable);
    void SetBox(int nID, const char* text);
    void DisableBox(int nID);
    // The text only, the enabled state as it was.
    void SetBoxText(int nID, const char* text);
    qv::monitor::ShownBoxes m_shownBoxes{*this}; // held by the poll's context

    // The poll's steps (CMonitorDlgPoll.cpp); each returns what the next steps need.
    int Poll();
    void PollSettingsStore();
    // After the poll: the monitored items whose driver calls failed in it are told (DriverNotices).
    void PollDriverCalls();
    void PollBuzzerButton();
    void PollTrayIcon();
    void PollMasks();
    void PollWatchdog(int bSupervisor);
    void PollBacklight(int bSupervisor);
    int PollBuzzerAndShutdown(int bBuzzer);
    void PollDiskTurnOff();
    // After step 17: the monitor's own state in the poll's snapshot, which the observers are then
    // given (CMonitorDlgMetrics.cpp).
    void NoteMonitorState(qv::monitor::MetricsSnapshot& s);
    bool SmartAvailable() const;
    // Step 8, and the keeper's reload while a box opened from the poll is open.
    void ReloadWatchdog();

    // Shows a modal box from inside the poll. The poll's timer is killed while it runs, so a
    // keeper timer reloads the watchdog once a second until the box is closed, and the poll's
    // context is let go meanwhile.
    int ModalFromPoll(const std::function<int()>& box);

    void FreeSmartSettings();

    // Status record and remote service.
    void AttachRemoteService();
    void CloseRemoteService();
    // The status record's values read and the record handed to the service (start, step 17).
    void RefreshStatusRecord();
    void StartRemoteService(const qv::remote::RemoteSettings& settings);
    // The service runs with the settings: a bind or receive failure is over.
    void RemoteServiceRuns();
    qv::remote::RemoteTrouble m_RemoteTrouble;
    qv::remote::ExposureWarning m_RemoteExposure;
    // "NETRAS" as the service is steered by it, read again when the settings changed.
    qv::SettingsMemo<qv::remote::RemoteSettings> m_remoteSettings;
    qv::SettingsMemo<int> m_remoteOn;

    qv::monitor::PollContext m_poll{*this, m_readings,
                                    m_shownBoxes}; // open from a poll's first step to its last
    qv::monitor::SmartLogWriter m_smartLogWriter;
    int m_bSmartLogFailing = 0; // syslog was told; cleared by the next written check

    qv::monitor::StoreNotices m_storeNotices; // what is told of the settings store and the event log
    qv::monitor::DriverNotices m_driverNotices;
    int m_bReloadFailed = 0; // the last SetWdtCounter failed
    // The poll's snapshot: what this poll read of the driver (cleared at its start) and what
    // lasts from poll to poll (the last watchdog reload).
    qv::monitor::MetricsSnapshot m_metrics;
    // The monitoring flags as the settings hold them (found, on), read again when they changed.
    struct ChannelFlags {
        int found[qv::kChannelCount] = {};
        int on[qv::kChannelCount] = {};
    };
    qv::SettingsMemo<ChannelFlags> m_channelFlags;
    const ChannelFlags& MonitoringFlags();
    int ReadChannelFlag(int nChannel, int bSupervisor, const ChannelFlags& flags);
    ChannelRow m_shownRows[qv::kChannelCount]; // enabled -1: not shown since the start
    // The masks of step 7 and the watchdog's period, as worked out from the settings.
    qv::SettingsMemo<std::array<int, 6>> m_masks;
    qv::SettingsMemo<int> m_watchdogSeconds;
    qv::SettingsMemo<unsigned long> m_turnOffLimit; // step 16's idle time before standby
    int m_nWatchdogPeriod = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastReload; // the last that succeeded

public:
    // Observers of the poll's snapshot: the metrics file.
    qv::monitor::MetricsExport m_metricsExport{*this};
};
