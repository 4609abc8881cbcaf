#pragma once
// The buzzer window: a hidden modeless dialog whose timer sounds one tone per tick for as long as
// the process-wide flag g_nBuzzerStartFlag is 1, and destroys its own window at the first tick
// that finds the flag cleared. The event engine sets the flag and creates the window; the
// "Buzzer Off" buttons clear the flag with StopBuzzer. The flag is not a member, so any object,
// also a temporary one that never creates a window, reaches the same flag.
//
// Pattern: first tone 3 s after creation; then on the NT family a 600 Hz tone of 1 s (the call
// blocks while it sounds) and 3 s pause, on the 95/98 family the board's buzzer for 1 s every
// 4 s; on any other platform nothing. Delays: core/ActionTiming.h.
#include "platform/window/Afx.h"

// 1 while the buzzer is to keep sounding.
extern int g_nBuzzerStartFlag;

class CQV_Beep : public CDialog {
public:
    explicit CQV_Beep(CWnd* pParent = nullptr);
    ~CQV_Beep() override; // takes its window with it, so the tone pattern ends

    using CDialog::Create;
    // The modeless window from template 136 under the owner; the base creation result.
    int Create();

    // 1 when the caller's flag for the channel is 0 and the error state is 1.
    static int ChkBuzzer(int nStatus, const int* pFlags, int nChannel);
    static void StopBuzzer();        // g_nBuzzerStartFlag := 0
    static int GetStartBuzzerFlag(); // g_nBuzzerStartFlag

    static constexpr DWORD kToneFrequency = 600; // Hz
    static constexpr DWORD kToneDuration = 1000; // ms
    static constexpr UINT_PTR kTimerId = 1;

    UINT m_nTimerID; // the last timer start's result
    CWnd* m_pParent;
    UINT m_nID; // 136

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
};
