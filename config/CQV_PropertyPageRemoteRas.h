#pragma once
// Tab "Remote RAS", key "NETRAS" (access numbers 0-13; "NoLog", 14, is left alone): whether the
// monitor's remote service runs, what remote stations may read or switch, the local interface
// and base port it serves on, and an optional filter admitting only two server addresses.
// The Interface list is built from this computer's own addresses each time the page is filled.
#include "config/CQV_SettingsPage.h"

class CQV_PropertyPageRemoteRas : public CQV_SettingsPage {
public:
    static constexpr const char* kAuto = "[Auto]";

    CQV_PropertyPageRemoteRas();

    // Rebuilds the Interface list from the local host's addresses and selects m_dwInterface's
    // entry, or the first one (then m_dwInterface follows it).
    void FillInterfaceList();
    void UpdateControls(int nMode = 0) override;

    CEdit m_editServer2;
    CEdit m_editServer1;
    CComboBox m_comboInterface;
    int m_nFlag = 0;
    int m_nAlarm = 0;
    int m_nDin = 0;
    int m_nDout = 0;
    int m_nErr = 0;
    int m_nLamp = 0;
    int m_nReset = 0;
    int m_nTemp = 0;
    int m_nVolt = 0;
    int m_nFilter = 0;
    UINT m_nPort = 0;
    DWORD m_dwServer1 = 0;
    DWORD m_dwServer2 = 0;
    DWORD m_dwInterface = 0;
    int m_bAutoOffered = 0;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ClearAfterFailedLoad() override;

    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnInterfaceChange();
    void OnPortChange();
    void OnServerChange(UINT nID);
};
