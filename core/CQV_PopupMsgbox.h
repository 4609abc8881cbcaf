#pragma once
// The popup message: a modeless, topmost window with one red line per failing channel (up to 15),
// a "Buzzer Off" button, "OK" and the box "Show this message after an hour". It keeps coming
// back: while shown it is raised every 5 seconds; "OK" or the close box hide it for 5 seconds
// (one hour with the box ticked). Whenever it comes back it switches the backlight on. It lives
// until the monitor's reset closes it (ClosePopupMsgbox); the event engine owns the object.
// Delays: core/ActionTiming.h; texts: core/PopupText.h; pixel metrics: core/PopupLayout.h.
#include "core/PopupTemplate.h"
#include "platform/window/Afx.h"

#include <string>

class CQV_PopupMsgbox : public CDialog {
public:
    // A null parent means the desktop: the window then has no owner.
    explicit CQV_PopupMsgbox(CWnd* pParent = nullptr);
    ~CQV_PopupMsgbox() override;

    using CDialog::Create;
    // The modeless window from template 102 under m_pParentWnd.
    BOOL Create();

    // Adds the channel's line ("Popedit" of key; "Popedit2" for channel 10) and lays the window
    // out again. Once all 15 lines are in use nothing more is added.
    void MakPopupMessageDialog(int nChannel, CString key);
    // Shows the next line's label (index m_nLineCount) with text after substitution; does not
    // count the line.
    void MakPopupMessage(const char* pText, int nChannel);
    // 1 when the channel's flag is 0; needs no object, so the engine asks before one exists.
    static int ChkCreate(const int* pFlags, int nStatus, int nChannel);
    // ShowWindow(nCommand) and 1 while the window counts as shown; else 0.
    int ChkShowWindow(int nCommand);
    // Destroys the window; the object stays until the engine replaces it.
    void ClosePopupMsgbox();

    CStatic m_stcIcon;      // 1008
    CButton m_chkAfterHour; // 1007
    int m_nLineCount;       // lines shown, 0 to 15; line i is label 6001 + i
    int m_nLabelWidth;      // pixels, every line; 256 from OnInitDialog on
    CRect m_rcLabel[kPopupLineMax];
    CWnd* m_pParentWnd;
    UINT m_nIDTemplate; // 102
    UINT m_nTimerID;
    HFONT m_hFont; // the line font, owned
    int m_bShown;  // 1 from being shown until "OK" or the close box hides it

    static constexpr UINT_PTR kTimerId = 1;
    static constexpr COLORREF kLineColour = 0x0000FF; // red

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The line's length after substitution (for the mirror disk counted with its name).
    int GetInputDataCount(const char* pText, int nChannel);
    // Appends the channel's substitution to line and sets *pLength to the new length.
    void ChkErrorData(int nChannel, int* pLength, std::string& line);
    // Appends the mirror array status text; the status call's result (0 = none appended).
    int GetMirrorErrorData(std::string& line);
    void SetLabelPoint(CWnd* pLabel, CRect* pClient, CRect* pRect);
    // Keeps the button's size, bottom 8 pixels above the client's; right = 0: ends 10 pixels left
    // of the middle, right = 1: starts 10 pixels right of it.
    void SetButtonPoint(CWnd* pButton, CRect* pClient, CRect* pRect, int nRight);

    void OnTimer(UINT_PTR nIDEvent);
    void OnClose();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnBuzzeroff();
    void OnDestroy();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

private:
    void Hide();
    static void BacklightOn();
    void StartTimer(UINT nElapse);
};
