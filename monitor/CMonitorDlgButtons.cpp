// CMonitorDlg: the operator's buttons, the tray icon's callback, minimizing, painting while
// minimized, and the termination signals.
#include "core/CQV_Beep.h"
#include "core/CQV_PopupMsgbox.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/MonitorIds.h"
#include "monitor/MonitorMessages.h"
#include "platform/Shell.h"

#include <cstring>

using qv::monitor::Message;
using qv::monitor::ShowMessage;

LRESULT CMonitorDlg::OnTrayNotify(WPARAM, LPARAM lParam) {
    if (lParam == WM_LBUTTONDBLCLK) {
        BringWindowToTop();
        ShowWindow(SW_RESTORE);
        SetForegroundWindow();
    }
    return 0;
}

void CMonitorDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Minimized, the window goes to the tray; without a tray icon it stays minimized, so that it
    // can still be reached. A popup stays on screen either way.
    if (nType == SIZE_MINIMIZED) {
        if (m_bTrayIcon)
            ShowWindow(SW_HIDE);
        if (m_Event.m_pPopupMsgbox && m_Event.m_pPopupMsgbox->GetSafeHwnd())
            m_Event.m_pPopupMsgbox->ChkShowWindow(SW_SHOW);
    }
    UpdateWindow();
}

void CMonitorDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    dc.DrawIcon((rect.Width() - cxIcon + 1) / 2, (rect.Height() - cyIcon + 1) / 2, m_hIcon);
}

HCURSOR CMonitorDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CMonitorDlg::OnMinimize() {
    ShowWindow(SW_MINIMIZE);
}

void CMonitorDlg::OnBuzzerOff() {
    CQV_Beep beep;
    beep.StopBuzzer(); // the buzzer window stops at its next tick
    EnableItem(IDC_BUZZER_OFF, FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_MINIMIZE));
}

void CMonitorDlg::OnReset() {
    if (!qv::monitor::Confirmed(ShowMessage(Message::ConfirmReset)))
        return;
    std::memset(m_Event.m_nRecordFlag, 0, sizeof(m_Event.m_nRecordFlag));
    std::memset(m_nLatched, 0, sizeof(m_nLatched));
    OnBuzzerOff();
    if (m_Event.m_pPopupMsgbox && m_Event.m_pPopupMsgbox->GetSafeHwnd())
        m_Event.m_pPopupMsgbox->ClosePopupMsgbox();
    EnableItem(IDC_RESET, FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_MINIMIZE));
    KillTimer(m_nTimerID);
    m_bErrorShown = 0;
    for (int nChannel = 0; nChannel < qv::kChannelCount; ++nChannel)
        ClearEvent(nChannel);
    m_mirror.ClearError();
    m_Event.ClearEventFlag(); // outputs off, the engine's action flags cleared
    TasktrayDelete();
    m_bTrayIcon = 0;
    StartMonitoring();
}

void CMonitorDlg::OnMirrorViewer() {
    // A missing viewer is no concern of the monitor.
    ShellExecute(m_hWnd, "open", "gmlview.exe", nullptr, ".\\", SW_SHOWNORMAL);
}

LRESULT CMonitorDlg::OnTerminationSignal(WPARAM, LPARAM) {
    // As a confirmed Close: the window's end stops the watchdog and removes the tray icon.
    DestroyWindow();
    return 0;
}
