#pragma once
// The monitor's main window. It is at once the window (a modeless dialog that starts hidden behind
// the tray icon), the client of the monitoring driver (CQV_Ioctl), the tray icon (CQV_Tasktray) and
// the client of the mirror-disk driver (CQV_SmiIoctl). It polls once a second on a one-shot timer
// that the poll re-arms at its end.
//
// Its code is split by concern:
//   CMonitorDlg.cpp         construction, message map, creation
//   CMonitorDlgStart.cpp    driver check, first display (StartMonitoring), tray icon, the end
//   CMonitorDlgButtons.cpp  the operator's buttons, tray callback, minimize, signals
//   CMonitorDlgDisplay.cpp  the channel status boxes
//   CMonitorDlgPoll.cpp     one poll (OnTimer), step by step
//   CMonitorDlgNotice.cpp   the notice window of the remote service
#include "core/CQV_Event.h"
#include "core/CQV_Reset.h"
#include "core/CQV_Tasktray.h"
#include "core/CQV_Universal.h"
#include "core/CQV_Wdt.h"
#include "core/ChannelTable.h"
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"
#include "platform/Version.h"
#include "platform/window/Afx.h"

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
    // monitor may run. On 0 the operator was told and the quit is asked for.
    int InitDriver();
    // First display, tray icon and first poll timer; at start and after every Reset.
    void StartMonitoring();
    // The notice window (template 131) with text; CloseNotice destroys it.
    void ShowNotice(const CString& text);
    void CloseNotice();

    // Channel display.
    int ReadChannelFlag(int nChannel, int bSupervisor);
    void ShowChannelStatus(int nChannel, int bSupervisor);
    int ShowLimits(int nChannel);
    int ShowValue(int nChannel);
    void ShowEventError(int nChannel, int nState, int bSupervisor);
    void ShowWatchdog(int nRunning);
    void ShowBacklight(int nError, int bSupervisor);
    // Mirror-disk boxes; comes with the mirror-disk monitoring.
    void ShowMirrorStatus(int bSupervisor);
    // "Flag" of "MIRROR" through the settings store: 1 when exactly "1".
    int IsMirrorEnabled();
    // Rewrites "Flag" of "MIRROR" ("1" for on = 1, else "0") when it can be read.
    void SetMirrorFlag(int nOn);
    // Folder of the SMART log files: the program's folder with its trailing separator.
    int GetLogFolder(CString& strFolder);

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

    int m_bMirrorDriver = 0;
    CListCtrl m_listSmart;
    OSVERSIONINFO m_osvi{};
    unsigned int m_nIdleCount = 0;
    HICON m_hIcon = 0;
    int m_bErrorShown = 0;
    UINT_PTR m_nTimerID = 0;
    CQV_Reset m_Reset;
    CQV_Wdt m_Wdt;
    CQV_Universal m_Universal;
    int m_bIdeErrSet = 0;
    int m_nLatched[qv::kChannelCount] = {};
    int m_nEnabled[qv::kChannelCount] = {};
    CQV_Event m_Event;
    CWnd* m_pParent = nullptr;
    UINT m_nTemplateID = 0;
    unsigned int m_nSmartTick = 0;
    CString m_strLogFolder;
    int m_bTrayIcon = 0;
    CDialog m_dlgNotice;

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

    // The poll's steps (CMonitorDlgPoll.cpp); each returns what the next steps need.
    int Poll();
    void PollBuzzerButton();
    void PollTrayIcon();
    void PollMasks();
    void PollWatchdog(int bSupervisor);
    void PollBacklight(int bSupervisor);
    void PollStatusRecordStates();
    void PollMirrorDisk(int& bBuzzer);
    void PollSmart(int& bBuzzer);
    void PollChannelEvents(int bSupervisor, int& bBuzzer);
    void PollChannelError(int nChannel, int& bBuzzer);
    // Event-log step: the channel's error record, once per error period, when "Event" and the
    // monitoring flag of key are both on.
    void RecordChannelError(int nChannel, const char* key);
    void PollStatusRecordEnableBit(int nChannel);
    int PollBuzzerAndShutdown(int bBuzzer);
    void PollDiskTurnOff();
    void PollRemoteService();
    bool SmartAvailable() const;

    // Start-up and reset parts that come with other parts of the monitor.
    void ReadSmartSettings();
    void FindSmartDisks();
    void ResetStatusRecord();
    void AttachRemoteService();
    void CloseRemoteService();
    void FreeSmartSettings();
};
