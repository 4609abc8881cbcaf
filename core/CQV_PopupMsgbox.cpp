// The popup window's life: creation, the re-show timer, its buttons and its colours.
#include "core/CQV_PopupMsgbox.h"

#include "core/ActionTiming.h"
#include "core/CQV_Beep.h"
#include "core/PopupLayout.h"
#include "devices/qvbklt/CQV_BLIoctl.h"

CQV_PopupMsgbox::CQV_PopupMsgbox(CWnd* pParent)
    : CDialog(IDD_POPUP_MSGBOX, pParent), m_nLineCount(0), m_nLabelWidth(0),
      m_pParentWnd(pParent ? pParent : GetDesktopWindow()), m_nIDTemplate(IDD_POPUP_MSGBOX), m_nTimerID(0),
      m_hFont(0), m_bShown(0) {}

CQV_PopupMsgbox::~CQV_PopupMsgbox() {
    if (m_hWnd)
        DestroyWindow(); // while this object is whole, so OnDestroy runs
    // When the window existed, OnDestroy has already deleted the font and zeroed the handle; this
    // test prevents a second delete.
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

BOOL CQV_PopupMsgbox::Create() {
    return CDialog::Create(m_nIDTemplate, m_pParentWnd);
}

const MessageMap* CQV_PopupMsgbox::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    OnCommand<&CQV_PopupMsgbox::OnBuzzeroff>(IDC_POPUP_BUZZEROFF),
                                    On<WM_TIMER, &CQV_PopupMsgbox::OnTimer>(),
                                    On<WM_CLOSE, &CQV_PopupMsgbox::OnClose>(),
                                    On<WM_SHOWWINDOW, &CQV_PopupMsgbox::OnShowWindow>(),
                                    On<WM_DESTROY, &CQV_PopupMsgbox::OnDestroy>(),
                                    On<WM_CTLCOLOR, &CQV_PopupMsgbox::OnCtlColor>(),
                                }};
    return &map;
}

void CQV_PopupMsgbox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_POPUP_ICON, m_stcIcon);
    DDX_Control(pDX, IDC_POPUP_AFTERHOUR, m_chkAfterHour);
}

BOOL CQV_PopupMsgbox::OnInitDialog() {
    // The base call comes first because it runs DoDataExchange, which attaches the icon and the
    // check box. Showing the window below reaches OnShowWindow, which already uses the check box.
    CDialog::OnInitDialog();
    CRect window, client;
    GetWindowRect(window);
    GetClientRect(client);
    // Window size minus client size is the frame, so adding the wanted client size gives the outer
    // size: a 300 pixel window with a 294 pixel client and 256 wanted becomes 262 wide.
    SetWindowPos(&wndTop, window.left, window.top,
                 window.Width() - client.Width() + qv::kPopupInitialLabelWidth,
                 window.Height() - client.Height() + qv::kPopupInitialClientHeight, SWP_SHOWWINDOW);
    m_nLabelWidth = qv::kPopupInitialLabelWidth;

    for (int i = 1; i < kPopupLineMax; ++i)
        if (CWnd* label = GetDlgItem(IDC_POPUP_LINE1 + i))
            label->ShowWindow(SW_HIDE);
    // Stays disabled until a timer tick finds the buzzer flag set.
    if (CWnd* buzzerOff = GetDlgItem(IDC_POPUP_BUZZEROFF))
        buzzerOff->EnableWindow(FALSE);

    BacklightOn();

    m_hFont = ::CreateFont(13, 0, 0, 0, FW_BOLD, 0, 0, 0, 128, 0, 0, 0, 0, "MS Sans Serif");
    // Hidden labels get the font too, so a line shown later already has it.
    for (int i = 0; i < kPopupLineMax; ++i)
        if (CWnd* label = GetDlgItem(IDC_POPUP_LINE1 + i))
            label->SendMessage(WM_SETFONT, m_hFont, TRUE);

    m_stcIcon.SetIcon(LoadIcon(nullptr, IDI_HAND));
    CRect icon;
    m_stcIcon.GetWindowRect(icon);
    m_stcIcon.MoveWindow(8, 8, icon.Width(), icon.Height());

    StartTimer(qv::CurrentActionTiming().popupReshowMs);
    return TRUE;
}

// While shown: raised and restored every tick. Hidden by "OK": shown again.
void CQV_PopupMsgbox::OnTimer(UINT_PTR) {
    // Each tick stops the timer and starts a new one with the current delay. After a long hiding
    // this also brings back the short delay.
    KillTimer(m_nTimerID);
    BacklightOn();
    if (m_bShown == 1) {
        BringWindowToTop();
        ShowWindow(SW_RESTORE);
        if (CWnd* buzzerOff = GetDlgItem(IDC_POPUP_BUZZEROFF))
            buzzerOff->EnableWindow(CQV_Beep::GetStartBuzzerFlag() != 0 ? TRUE : FALSE);
    } else {
        // Showing the window runs OnShowWindow, which sets m_bShown back to 1 and clears the tick
        // in the box.
        ShowWindow(SW_SHOW);
    }
    StartTimer(qv::CurrentActionTiming().popupReshowMs);
}

// "OK" and the close box hide the window; the dialog is not ended.
void CQV_PopupMsgbox::OnOK() {
    Hide();
}

void CQV_PopupMsgbox::OnClose() {
    Hide();
}

void CQV_PopupMsgbox::Hide() {
    m_bShown = 0;
    KillTimer(m_nTimerID);
    ShowWindow(SW_HIDE);
    const qv::ActionTiming& timing = qv::CurrentActionTiming();
    // The box is read at hiding time; the next show clears it, so one tick buys one long delay.
    StartTimer(m_chkAfterHour.GetCheck() == BST_CHECKED ? timing.popupAfterHourMs : timing.popupReshowMs);
}

void CQV_PopupMsgbox::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    // Hiding leaves m_bShown alone; Hide sets it to 0 itself. A window hidden through
    // ChkShowWindow(SW_HIDE) thus still counts as shown, and the next tick restores it.
    if (!bShow)
        return;
    m_chkAfterHour.SetCheck(BST_UNCHECKED);
    m_bShown = 1;
}

void CQV_PopupMsgbox::OnBuzzeroff() {
    CQV_Beep::StopBuzzer();
    if (CWnd* buzzerOff = GetDlgItem(IDC_POPUP_BUZZEROFF))
        buzzerOff->EnableWindow(FALSE);
}

void CQV_PopupMsgbox::OnDestroy() {
    // The timer is stopped while the window handle still exists; the font handle is zeroed
    // afterwards for the destructor's test.
    KillTimer(m_nTimerID);
    CDialog::OnDestroy();
    if (m_hFont)
        ::DeleteObject(m_hFont);
    m_hFont = 0;
}

HBRUSH CQV_PopupMsgbox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pDC && pWnd) {
        const int id = pWnd->GetDlgCtrlID();
        // Recolours the text of the line labels alone; the brush, and so the background, stays the
        // base class's choice.
        if (id >= IDC_POPUP_LINE1 && id < IDC_POPUP_LINE1 + kPopupLineMax)
            pDC->SetTextColor(kLineColour);
    }
    return brush;
}

int CQV_PopupMsgbox::ChkCreate(const int* pFlags, int, int nChannel) {
    return pFlags[nChannel] == 0 ? 1 : 0;
}

int CQV_PopupMsgbox::ChkShowWindow(int nCommand) {
    if (m_bShown != 1)
        return 0;
    ShowWindow(nCommand);
    return 1;
}

void CQV_PopupMsgbox::ClosePopupMsgbox() {
    DestroyWindow();
}

// Results are not examined: a missing backlight driver only means no light.
void CQV_PopupMsgbox::BacklightOn() {
    // The driver handle is opened and closed within each call, so nothing is held between ticks.
    CQV_BLIoctl backlight;
    backlight.GetBLDrvHandle();
    backlight.SetBLControl(1);
    backlight.CloseBLDrvHandle();
}

void CQV_PopupMsgbox::StartTimer(UINT nElapse) {
    m_nTimerID = static_cast<UINT>(SetTimer(kTimerId, nElapse));
}
