#pragma once
// Internal: the monitor window as the poll's steps see it (PollView): each call shows on the
// window what a step decided.
#include "monitor/CMonitorDlg.h"
#include "monitor/PollView.h"

class CMonitorDlg::View final : public qv::monitor::PollView {
public:
    explicit View(CMonitorDlg& dlg) : m_dlg(dlg) {}

    void ShowErrorSeen() override;
    void EnableBuzzerOff() override;
    void ShowEventError(int nChannel, int nState) override;
    void ShowMirrorStatus() override;
    void EnableSmartList(bool bEnable) override;
    void ClearSmartList() override;
    void AddSmartRow(int nDisk, const char* pModel, const char* pStatus) override;
    bool WriteSmartLog(int nDisk, const char* pModel, const QV_SMART_ATTRIBUTE_TABLE& table) override;
    void ShowSmartLogError() override;

private:
    CMonitorDlg& m_dlg;
};
