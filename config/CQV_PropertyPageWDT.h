#pragma once
// Tab "Watchdog Timer", key "WDT": the watchdog's error actions as the voltage page's, a "Reset"
// choice (the hardware resets the machine on expiry instead), and the timeout in seconds, 5 to
// 255, in a box with spin buttons. The only page that validates: leaving the box or the page with
// a timeout out of range corrects it and says so once; the sheet asks ValidateTimeout before it
// closes. Saving programs the driver's watchdog counter with the timeout.
#include "config/CQV_SettingsPage.h"

class CQV_PropertyPageWDT : public CQV_SettingsPage {
public:
    static constexpr int kMinTimeout = 5;
    static constexpr int kMaxTimeout = 255;

    CQV_PropertyPageWDT();

    // 1 when the timeout box holds a number from 5 to 255; else 0 after putting 5 or 255 into
    // it. The number read goes to *pnValue.
    int ValidateTimeout(int* pnValue);
    BOOL OnKillActive() override;
    void UpdateControls(int nMode) override;
    // Every value through a driver object of its own; "Timeout" also reloads the watchdog counter.
    int PutRegValue(CQV_Registry* pReg, int nAccess) override;

    // The range message, the focus back in the timeout box afterwards (the sheet's OK and Cancel
    // show it too). m_bRangeMsgShown holds while the message is up, so the focus it takes from
    // the box brings no second one.
    void ShowRangeMessage();

    int m_bSkipFirstChange = 1;
    int m_bRangeMsgShown = 0;
    CSpinButtonCtrl m_spinTimeout;
    CEdit m_editTimeout;
    int m_nAlarm = 0;
    int m_nLed = 0;
    int m_nTimeout = 0;
    int m_nBuzzer = 0;
    int m_nShutdown = 0;
    int m_nReset = 0;
    int m_nMessage = 0;
    CString m_strPopedit;
    int m_nFlag = 0;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ClearAfterFailedLoad() override;

    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimeoutChange();
    void OnTimeoutKillFocus();
    void OnTimeoutSetFocus();
};
