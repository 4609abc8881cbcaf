// CMonitorDlg: the notice window, through which the remote service, the stores (StoreNotices) and
// the driver calls (DriverNotices) tell the operator of their failures. Its "OK" only hides it.
#include "monitor/CMonitorDlg.h"
#include "monitor/MonitorIds.h"

void CMonitorDlg::ShowNotice(const CString& text) {
    if (!m_dlgNotice.m_hWnd)
        m_dlgNotice.Create(IDD_NOTICE, GetDesktopWindow());
    if (!m_dlgNotice.m_hWnd)
        return;
    if (auto* icon = static_cast<CStatic*>(m_dlgNotice.GetDlgItem(IDC_NOTICE_ICON)))
        icon->SetIcon(LoadIcon(nullptr, IDI_EXCLAMATION));
    m_dlgNotice.SetDlgItemText(IDC_NOTICE_TEXT, text);
    m_dlgNotice.ShowWindow(SW_SHOW);
    m_dlgNotice.SetForegroundWindow();
}

void CMonitorDlg::CloseNotice() {
    if (m_dlgNotice.m_hWnd)
        m_dlgNotice.DestroyWindow();
}

void CMonitorDlg::CloseNoticeOf(const CString& text) {
    if (!m_dlgNotice.m_hWnd)
        return;
    CString shown;
    m_dlgNotice.GetDlgItemText(IDC_NOTICE_TEXT, shown);
    if (shown == text)
        m_dlgNotice.DestroyWindow();
}
