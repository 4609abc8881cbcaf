#pragma once
// The settings sheet "Orvane Property": nine pages, one per monitored item, shown as tabs in
// page order. The sheet is itself a client of both drivers: its CQV_Ioctl part is what the
// driver check opens, its CQV_SmiIoctl part tells the mirror page whether the mirror driver is
// there. Its own "OK" and "Cancel" stand one and two button pitches right of where the standard
// OK would (the standard buttons are hidden): OK saves every page and closes, unless the
// watchdog timeout is out of range; Cancel, the close box and Alt+F4 close without saving, after
// asking when something changed. Return runs OK from anywhere; Escape does nothing.
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"
#include "platform/window/Afx.h"

class CQV_SettingsPage;
class CQV_PropertyPageWDT;
class CQV_PropertyPageInput;
class CQV_PropertyPageVolt;
class CQV_PropertyPageTemp;
class CQV_PropertyPageMisc;
class CQV_PropertyPageLight;
class CQV_PropertyPageMirror;
class CQV_PropertyPageRemoteRas;
class CQV_PropertyPageSMART;

class CQV_PropertySheet : public CPropertySheet, public CQV_Ioctl, public CQV_SmiIoctl {
public:
    static constexpr int kPageCount = 9;

    explicit CQV_PropertySheet(CWnd* pParentWnd = nullptr);
    ~CQV_PropertySheet() override;

    // 1 when the monitoring driver opens (with the "RETRY" settings' attempts and pauses) and is
    // version 1.0 or later; else 0 after message 3 or 4.
    int CheckDriver();
    int DoModal() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void OnButtonOk();
    void OnButtonCancel();
    int SaveAllPages();
    int IsAnyPageChanged();
    // The pages in page order, as the sheet saves and compares them.
    CQV_SettingsPage* SettingsPage(int nIndex) const;
    // Tells the operator and syslog once when a page could not read its settings; 1 then.
    int ReportUnreadSettings();

    CButton m_btnOk;
    CButton m_btnCancel;
    CQV_PropertyPageWDT* m_pPageWdt;
    CQV_PropertyPageInput* m_pPageInput;
    CQV_PropertyPageVolt* m_pPageVolt;
    CQV_PropertyPageTemp* m_pPageTemp;
    CQV_PropertyPageMisc* m_pPageMisc;
    CQV_PropertyPageLight* m_pPageLight;
    CQV_PropertyPageMirror* m_pPageMirror;
    CQV_PropertyPageRemoteRas* m_pPageRemoteRas;
    CQV_PropertyPageSMART* m_pPageSmart;
    HICON m_hIcon = 0;

protected:
    const MessageMap* GetMessageMap() const override;
    void OnSysCommand(UINT nID, LPARAM lParam);

private:
    // Message 5 after a failed validation: the range message, the focus back into the box.
    void TimeoutOutOfRange();
    void CreateRunTimeButton(CButton& button, const char* caption, UINT nID, int nPitches);
};
