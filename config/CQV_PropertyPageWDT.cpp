/*
 * Edits the watchdog settings and keeps the timeout within its limits. The constructor binds ten
 * access numbers and the controls to members and then loads them; after that clicks and edits
 * change the members, and UpdateControls greys whatever the current choices rule out. The timeout
 * box is read directly by ValidateTimeout, which runs when the box loses the focus and when the
 * page is left. m_bRangeMsgShown is shared by those two paths and the focus handler so that one
 * wrong number brings one message.
 */
#include "config/CQV_PropertyPageWDT.h"

#include "config/ConfigIds.h"
#include "config/ConfigMessages.h"
#include "devices/qvdrvio/CQV_Ioctl.h"

namespace {

void Enable(CWnd& page, UINT id, bool on) {
    if (CWnd* c = page.GetDlgItem(static_cast<int>(id)))
        c->EnableWindow(on ? TRUE : FALSE);
}

} // namespace

// The third argument, 9, is the last access number, so load and save walk 0 to 9. Number 1 has no
// member and is only rewritten on saving. The last argument of BindCheck picks the UpdateControls
// rule that runs after a click; without it a click only toggles the member.
CQV_PropertyPageWDT::CQV_PropertyPageWDT() : CQV_SettingsPage(IDD_PAGE_WDT, "WDT", 9) {
    Bind(0, Stored::Flag, &m_nFlag);
    Bind(1, Stored::Event);
    Bind(2, Stored::Flag, &m_nAlarm);
    Bind(3, Stored::Flag, &m_nLed);
    Bind(4, Stored::Flag, &m_nBuzzer);
    Bind(5, Stored::Flag, &m_nMessage);
    Bind(6, Stored::Text, &m_strPopedit);
    Bind(7, Stored::Flag, &m_nShutdown);
    Bind(8, Stored::Flag, &m_nReset);
    Bind(9, Stored::Number, &m_nTimeout);
    BindCheck(IDC_WDT_ALARM, &m_nAlarm);
    BindCheck(IDC_WDT_LAMP, &m_nLed);
    BindCheck(IDC_WDT_BUZZER, &m_nBuzzer);
    BindCheck(IDC_WDT_ENABLE, &m_nFlag, 0);
    BindCheck(IDC_WDT_RESET, &m_nReset, 1);
    BindCheck(IDC_WDT_SHUTDOWN, &m_nShutdown, 2);
    BindCheck(IDC_WDT_POPUP, &m_nMessage, 2);
    BindText(IDC_WDT_POPEDIT, &m_strPopedit);
    // Load comes after the bindings because it walks their table. It also has to run in this body:
    // called from the base constructor, it would reach the base's ClearAfterFailedLoad and not the
    // one below.
    Load();
    m_bRangeMsgShown = 0;
}

void CQV_PropertyPageWDT::ClearAfterFailedLoad() {
    CQV_SettingsPage::ClearAfterFailedLoad();
    // The timeout is not a flag, so the base leaves it alone. As the last value read it is still 0
    // after a failed load, which is below the permitted range.
    m_nTimeout = kMinTimeout;
}

const MessageMap* CQV_PropertyPageWDT::GetMessageMap() const {
    using P = CQV_PropertyPageWDT;
    // Built on the first call and shared afterwards. The base map is fetched by its qualified
    // name; a virtual call would come back here. An id inside a range that has no BindCheck entry
    // is ignored by OnCheckBox.
    static const MessageMap map{
        CQV_SettingsPage::GetMessageMap(),
        {
            OnCommandRange<&P::OnCheckBox>(IDC_WDT_ENABLE, IDC_WDT_SHUTDOWN),
            OnCommandRange<&P::OnCheckBox>(IDC_WDT_RESET, IDC_WDT_RESET),
            On<WM_SHOWWINDOW, &P::OnShowWindow>(),
            OnControl<&P::OnTimeoutChange>(EN_CHANGE, IDC_WDT_TIMEOUT),
            OnControl<&P::OnTimeoutKillFocus>(EN_KILLFOCUS, IDC_WDT_TIMEOUT),
            OnControl<&P::OnTimeoutSetFocus>(EN_SETFOCUS, IDC_WDT_TIMEOUT),
            OnControlRange<&P::OnTextChange>(EN_CHANGE, IDC_WDT_POPEDIT, IDC_WDT_POPEDIT),
        }};
    return &map;
}

void CQV_PropertyPageWDT::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, static_cast<int>(IDC_WDT_SPIN), m_spinTimeout);
    DDX_Control(pDX, static_cast<int>(IDC_WDT_TIMEOUT), m_editTimeout);
    DDX_Check(pDX, static_cast<int>(IDC_WDT_ALARM), m_nAlarm);
    DDX_Check(pDX, static_cast<int>(IDC_WDT_LAMP), m_nLed);
    DDX_Check(pDX, static_cast<int>(IDC_WDT_ENABLE), m_nFlag);
    DDX_Text(pDX, static_cast<int>(IDC_WDT_TIMEOUT), m_nTimeout);
    DDX_Check(pDX, static_cast<int>(IDC_WDT_BUZZER), m_nBuzzer);
    DDX_Check(pDX, static_cast<int>(IDC_WDT_SHUTDOWN), m_nShutdown);
    DDX_Check(pDX, static_cast<int>(IDC_WDT_RESET), m_nReset);
    DDX_Check(pDX, static_cast<int>(IDC_WDT_POPUP), m_nMessage);
    DDX_Text(pDX, static_cast<int>(IDC_WDT_POPEDIT), m_strPopedit);
    // Has to follow the DDX_Text of the same box, as a DDV check applies to the control exchanged
    // just before it.
    DDV_MaxChars(pDX, m_strPopedit, 50);
}

int CQV_PropertyPageWDT::PutRegValue(CQV_Registry* pReg, int nAccess) {
    CQV_Ioctl driver;
    driver.GetDrvHandle();
    // Number 9 is the timeout. The driver gets the member itself; the base then puts the same
    // number into the buffer as text, and SaveToRegistry writes it.
    if (nAccess == 9)
        driver.SetWdtCounter(m_nTimeout);
    const int result = CQV_SettingsPage::PutRegValue(pReg, nAccess);
    driver.CloseDrvHandle();
    return result;
}

// The caller gets the number as read, before any correction: 300 gives *pnValue 300, puts 255 into
// the box and returns 0, so a second call returns 1. An empty box reads as 0 and becomes 5.
int CQV_PropertyPageWDT::ValidateTimeout(int* pnValue) {
    const int v = static_cast<int>(GetDlgItemInt(static_cast<int>(IDC_WDT_TIMEOUT), nullptr, FALSE));
    if (pnValue)
        *pnValue = v;
    if (v < kMinTimeout) {
        SetDlgItemInt(static_cast<int>(IDC_WDT_TIMEOUT), kMinTimeout, FALSE);
        return 0;
    }
    if (v > kMaxTimeout) {
        SetDlgItemInt(static_cast<int>(IDC_WDT_TIMEOUT), kMaxTimeout, FALSE);
        return 0;
    }
    return 1;
}

void CQV_PropertyPageWDT::ShowRangeMessage() {
    m_bRangeMsgShown = 1;
    qv::config::ShowMessage(qv::config::Message::TimeoutOutOfRange);
    CWnd* box = GetDlgItem(static_cast<int>(IDC_WDT_TIMEOUT));
    if (box)
        box->SetFocus();
    // Back in the box the message is over. The focus coming back clears the flag when the box
    // had lost it to the message; a box answered at once (QV_MSGBOX_ANSWER) never took it.
    if (box && CWnd::GetFocus() == box)
        m_bRangeMsgShown = 0;
}

BOOL CQV_PropertyPageWDT::OnKillActive() {
    CQV_SettingsPage::OnKillActive(); // stores the controls; its answer does not count here
    int v = 0;
    if (ValidateTimeout(&v))
        return TRUE;
    if (m_bRangeMsgShown)
        return TRUE;
    ShowRangeMessage();
    // FALSE keeps this page active, so the operator sees the corrected number before moving on.
    return FALSE;
}

void CQV_PropertyPageWDT::OnTimeoutChange() {
    // The first change notification is dropped and m_nTimeout keeps its loaded value; each later
    // one copies the box, even while the number is still out of range.
    if (m_bSkipFirstChange) {
        m_bSkipFirstChange = 0;
        return;
    }
    m_nTimeout = static_cast<int>(GetDlgItemInt(static_cast<int>(IDC_WDT_TIMEOUT), nullptr, FALSE));
}

void CQV_PropertyPageWDT::OnTimeoutKillFocus() {
    int v = 0;
    const int valid = ValidateTimeout(&v);
    m_spinTimeout.SetPos(v);
    if (!valid && !m_bRangeMsgShown)
        ShowRangeMessage();
}

void CQV_PropertyPageWDT::OnTimeoutSetFocus() {
    if (m_bRangeMsgShown)
        m_bRangeMsgShown = 0;
}

void CQV_PropertyPageWDT::UpdateControls(int nMode) {
    const UINT actions[] = {IDC_WDT_GROUP, IDC_WDT_ALARM, IDC_WDT_LAMP, IDC_WDT_SHUTDOWN};
    const UINT shown[] = {IDC_WDT_BUZZER, IDC_WDT_POPUP, IDC_WDT_POPEDIT};
    // Mode 0 is the rule of the enable box, 1 of the reset box, 2 of the shutdown and popup boxes.
    // The enable box is in none of the lists, so the watchdog can always be switched back on.
    switch (nMode) {
    case 0:
        if (m_nFlag == 0 || m_nReset == 1) {
            Enable(*this, IDC_WDT_RESET, m_nFlag != 0);
            for (UINT id : actions)
                Enable(*this, id, false);
            Enable(*this, IDC_WDT_TIMEOUT, false);
            for (UINT id : shown)
                Enable(*this, id, false);
            return;
        }
        Enable(*this, IDC_WDT_RESET, true);
        for (UINT id : actions)
            Enable(*this, id, true);
        Enable(*this, IDC_WDT_TIMEOUT, true);
        // Buzzer, popup and its text also depend on shutdown and popup, so their state is worked
        // out by rule 2 and not simply switched on.
        UpdateControls(2);
        return;
    case 1:
        for (UINT id : actions)
            Enable(*this, id, m_nReset != 1);
        for (UINT id : shown)
            Enable(*this, id, m_nReset != 1);
        Enable(*this, IDC_WDT_TIMEOUT, true);
        return;
    case 2:
        Enable(*this, IDC_WDT_BUZZER, m_nShutdown != 1);
        Enable(*this, IDC_WDT_POPUP, m_nShutdown != 1);
        Enable(*this, IDC_WDT_RESET, m_nShutdown != 1);
        Enable(*this, IDC_WDT_POPEDIT, m_nShutdown != 1 && m_nMessage != 0);
        return;
    default:
        return;
    }
}

void CQV_PropertyPageWDT::OnShowWindow(BOOL bShow, UINT nStatus) {
    CPropertyPage::OnShowWindow(bShow, nStatus);
    if (m_nReset == 1)
        UpdateControls(1);
    else if (m_nFlag == 0)
        UpdateControls(0);
    else if (m_nShutdown == 1 || m_nMessage == 0)
        UpdateControls(2);
    // The range goes in before the position, because the spin button limits a position to the
    // range it has at that moment.
    m_spinTimeout.SetRange(kMinTimeout, kMaxTimeout);
    m_spinTimeout.SetPos(m_nTimeout);
}
