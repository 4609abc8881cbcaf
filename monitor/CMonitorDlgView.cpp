// CMonitorDlg::View: what the poll's steps show, on this window.
#include "monitor/CMonitorDlgView.h"

#include "monitor/CMonitorApp.h"
#include "monitor/MonitorIds.h"

void CMonitorDlg::View::ShowErrorSeen() {
    m_dlg.ShowErrorSeen();
}

void CMonitorDlg::View::EnableBuzzerOff() {
    m_dlg.EnableItem(IDC_BUZZER_OFF, TRUE);
}

// The mode is asked afresh at each call, so a row follows the mode in force at that moment.
void CMonitorDlg::View::ShowEventError(int nChannel, int nState) {
    m_dlg.ShowEventError(nChannel, nState, IsSupervisorMode());
}

void CMonitorDlg::View::ShowMirrorStatus() {
    m_dlg.ShowMirrorStatus(IsSupervisorMode());
}

void CMonitorDlg::View::EnableSmartList(bool bEnable) {
    m_dlg.EnableItem(IDC_SMART_LIST, bEnable ? TRUE : FALSE);
}

void CMonitorDlg::View::ClearSmartList() {
    if (m_dlg.m_listSmart.GetItemCount() > 0)
        m_dlg.m_listSmart.DeleteAllItems();
}

// Appends at the end and uses the index InsertItem returns for the other cells. Columns 0, 1 and 2
// must match the order OnInitDialog inserts them in.
void CMonitorDlg::View::AddSmartRow(int nDisk, const char* pModel, const char* pStatus) {
    CString number;
    number.Format("%d", nDisk);
    CListCtrl& list = m_dlg.m_listSmart;
    const int nRow = list.InsertItem(list.GetItemCount(), number);
    list.SetItemText(nRow, 1, pModel);
    list.SetItemText(nRow, 2, pStatus);
}

// Only a result of 1 counts as written; a file not finished within the wait is left to the
// window's own method to judge.
bool CMonitorDlg::View::WriteSmartLog(int nDisk, const char* pModel, const QV_SMART_ATTRIBUTE_TABLE& table) {
    return m_dlg.WriteSmartLog(nDisk, pModel, &table) == 1;
}

// Passes 1 because ShowLogError ignores any other value.
void CMonitorDlg::View::ShowSmartLogError() {
    m_dlg.ShowLogError(1);
}
