/*
 * Runs the settings dialog as a whole: it owns the nine pages, checks the driver, and decides when
 * the pages are saved and the sheet may close. The pages load themselves while they are
 * constructed, so the sheet holds their values before its window exists. Return and the OK button
 * end in OnButtonOk; the Cancel button and the system close command end in OnButtonCancel. Both
 * first have the watchdog page validate its timeout, and only then does SaveAllPages or
 * IsAnyPageChanged walk the pages.
 */
#include "config/CQV_PropertySheet.h"

#include "config/CQV_PropertyPageInput.h"
#include "config/CQV_PropertyPageLight.h"
#include "config/CQV_PropertyPageMirror.h"
#include "config/CQV_PropertyPageMisc.h"
#include "config/CQV_PropertyPageRemoteRas.h"
#include "config/CQV_PropertyPageSMART.h"
#include "config/CQV_PropertyPageTemp.h"
#include "config/CQV_PropertyPageVolt.h"
#include "config/CQV_PropertyPageWDT.h"
#include "config/ConfigIds.h"
#include "config/ConfigMessages.h"
#include "core/IconResources.h"
#include "platform/window/MessagePump.h"
#include "settings/DriverCheck.h"

#include <syslog.h>

using qv::config::Message;
using qv::config::ShowMessage;

CQV_PropertySheet::CQV_PropertySheet(CWnd* pParentWnd)
    : CPropertySheet(nullptr, pParentWnd, 0), m_pPageWdt(new CQV_PropertyPageWDT),
      m_pPageInput(new CQV_PropertyPageInput), m_pPageVolt(new CQV_PropertyPageVolt),
      m_pPageTemp(new CQV_PropertyPageTemp), m_pPageMisc(new CQV_PropertyPageMisc),
      m_pPageLight(new CQV_PropertyPageLight), m_pPageMirror(new CQV_PropertyPageMirror),
      m_pPageRemoteRas(new CQV_PropertyPageRemoteRas), m_pPageSmart(new CQV_PropertyPageSMART) {
    // AddPage follows SettingsPage's order, so a tab's index is also its index for saving and
    // comparing.
    for (int i = 0; i < kPageCount; ++i)
        AddPage(SettingsPage(i));
}

CQV_PropertySheet::~CQV_PropertySheet() {
    // The window goes first, while the page objects it refers to still exist; the pages belong to
    // the sheet and are deleted after it.
    if (m_hWnd)
        DestroyWindow();
    for (int i = 0; i < kPageCount; ++i)
        delete SettingsPage(i);
}

// This array is the one place that fixes the page order; a new page needs an entry here and a
// higher kPageCount. An index outside 0 to 8 gives nullptr.
CQV_SettingsPage* CQV_PropertySheet::SettingsPage(int nIndex) const {
    CQV_SettingsPage* const pages[kPageCount] = {m_pPageWdt,    m_pPageInput,     m_pPageVolt,
                                                 m_pPageTemp,   m_pPageMisc,      m_pPageLight,
                                                 m_pPageMirror, m_pPageRemoteRas, m_pPageSmart};
    return nIndex >= 0 && nIndex < kPageCount ? pages[nIndex] : nullptr;
}

const MessageMap* CQV_PropertySheet::GetMessageMap() const {
    static const MessageMap map{CPropertySheet::GetMessageMap(),
                                {
                                    On<WM_SYSCOMMAND, &CQV_PropertySheet::OnSysCommand>(),
                                    OnCommand<&CQV_PropertySheet::OnButtonOk>(IDC_SHEET_OK),
                                    OnCommand<&CQV_PropertySheet::OnButtonCancel>(IDC_SHEET_CANCEL),
                                }};
    return &map;
}

int CQV_PropertySheet::CheckDriver() {
    const qv::DriverRetry retry = qv::ReadDriverRetry();
    // At most "Retry" + 1 attempts, each failed one followed by a pause. The pause runs the
    // queue, so SIGTERM (a quit request) ends the wait rather than minutes later.
    int nResult = GetDrvHandle();
    for (int nCount = 0; nResult != 0;) {
        qv::window::PumpMessagesFor(static_cast<int>(retry.waitMs));
        // A quit request also returns 0, but without a message, since nobody is waiting for an
        // answer any more.
        if (qv::window::QuitRequested())
            return 0;
        // With retries at 2 the driver is tried three times: the first try, then again while
        // nCount is 1 and 2; after the third pause nCount is 3 and the loop ends. With 0 there is
        // one try and one pause.
        if (++nCount > retry.retries)
            break;
        nResult = GetDrvHandle();
    }
    if (nResult != 0) {
        ShowMessage(Message::DriverNotFound);
        return 0;
    }

    int nMajor = 0;
    int nMinor = 0;
    // The two driver calls report success differently: GetDrvHandle with 0, GetDrvVersion with 1.
    if (GetDrvVersion(&nMajor, &nMinor) != 1 || !qv::IsUsableDriverVersion(nMajor, nMinor)) {
        ShowMessage(Message::DriverTooOld);
        return 0;
    }
    return 1;
}

int CQV_PropertySheet::DoModal() {
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW; // 0x88: page objects, no Apply
    return CPropertySheet::DoModal();
}

// Takes size, height on the sheet and font from the standard OK button, so it can only run once
// the base has created the standard buttons. With OK at left 100 and Cancel at 180 the pitch is
// 80: one pitch puts the button at 180, two at 260.
void CQV_PropertySheet::CreateRunTimeButton(CButton& button, const char* caption, UINT nID, int nPitches) {
    CRect ok, cancel;
    GetDlgItem(IDOK)->GetWindowRect(ok);
    GetDlgItem(IDCANCEL)->GetWindowRect(cancel);
    const int pitch = cancel.left - ok.left;
    CRect place = ok;
    place.OffsetRect(nPitches * pitch, 0);
    // The rectangles so far are in screen coordinates, while a child window is placed in those of
    // its parent.
    ScreenToClient(place);
    button.Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, place, this, nID);
    button.SetFont(GetDlgItem(IDOK)->GetFont(), TRUE);
}

BOOL CQV_PropertySheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : LoadIcon(nullptr, IDR_MAINFRAME);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    CreateRunTimeButton(m_btnOk, "OK", IDC_SHEET_OK, 1);
    CreateRunTimeButton(m_btnCancel, "Cancel", IDC_SHEET_CANCEL, 2);
    // Hidden and not destroyed; the null check covers a standard button the sheet does not have.
    for (int id : {IDOK, IDCANCEL, IDHELP})
        if (CWnd* standard = GetDlgItem(id))
            standard->ShowWindow(SW_HIDE);
    if (GetSmiDrvHandle() == 0)
        m_pPageMirror->m_bDriverPresent = 1;
    return TRUE;
}

void CQV_PropertySheet::TimeoutOutOfRange() {
    // Raised before the message takes the focus, so the page's kill-focus handler stays quiet; the
    // page lowers it when the box gets the focus back.
    m_pPageWdt->m_bRangeMsgShown = 1;
    ShowMessage(Message::TimeoutOutOfRange);
    if (CWnd* box = m_pPageWdt->GetDlgItem(static_cast<int>(IDC_WDT_TIMEOUT)))
        box->SetFocus();
}

void CQV_PropertySheet::OnButtonOk() {
    int nTimeout = 0;
    // Reads the edit box and not the member, so the watchdog page's window has to exist; it is
    // page 0, the one the sheet opens on. The check has already corrected the box, so pressing OK
    // again passes.
    if (!m_pPageWdt->ValidateTimeout(&nTimeout)) {
        TimeoutOutOfRange();
        return;
    }
    if (SaveAllPages())
        EndDialog(IDOK);
}

void CQV_PropertySheet::OnButtonCancel() {
    int nTimeout = 0;
    // Cancelling is held up by a wrong timeout too, because the answer to the question below may
    // still be to save.
    if (!m_pPageWdt->ValidateTimeout(&nTimeout)) {
        TimeoutOutOfRange();
        return;
    }
    if (!IsAnyPageChanged()) {
        EndDialog(IDCANCEL);
        return;
    }
    switch (ShowMessage(Message::SaveChanges)) {
    case qv::config::kFirstButton:
        SaveAllPages();
        EndDialog(IDOK);
        break;
    case qv::config::kSecondButton:
        EndDialog(IDCANCEL);
        break;
    default: // "Cancel", Escape or the close box of the question: the sheet stays
        break;
    }
}

int CQV_PropertySheet::SaveAllPages() {
    int failed = 0;
    for (int i = 0; i < kPageCount; ++i) {
        SettingsPage(i)->SaveToRegistry();
        // Read right after the page's save, which restarts its count. Two refusals on one page and
        // one on another give a single message and a log line with 3.
        failed += SettingsPage(i)->m_nFailedWrites;
    }
    // The operator must not believe a refused save took effect; the sheet still closes.
    if (failed > 0) {
        ::syslog(LOG_ERR, "qvconfig: the settings store refused %d value(s); the settings were not saved",
                 failed);
        ShowMessage(Message::SaveFailed);
    }
    return 1;
}

int CQV_PropertySheet::ReportUnreadSettings() {
    CString keys;
    for (int i = 0; i < kPageCount; ++i)
        if (SettingsPage(i)->m_nLoadStatus != 0)
            keys += CString(keys.IsEmpty() ? "" : ", ") + SettingsPage(i)->Key();
    if (keys.IsEmpty())
        return 0;
    ::syslog(LOG_ERR, "qvconfig: the settings of %s could not be read; those pages start switched off",
             keys.c_str());
    ShowMessage(Message::ReadFailed);
    return 1;
}

int CQV_PropertySheet::IsAnyPageChanged() {
    for (int i = 0; i < kPageCount; ++i)
        if (SettingsPage(i)->IsChanged() == 1)
            return 1;
    return 0;
}

void CQV_PropertySheet::OnSysCommand(UINT nID, LPARAM lParam) {
    if (nID == SC_CLOSE) {
        // Returns without the base call, which would close the sheet past the validation and the
        // question.
        OnButtonCancel();
        return;
    }
    CPropertySheet::OnSysCommand(nID, lParam);
}

// FALSE means the key is not used up and goes on to the focused control. Skipping the base for
// these two keys keeps the dialog's own handling from pressing the hidden standard buttons.
BOOL CQV_PropertySheet::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_KEYDOWN) {
        if (pMsg->wParam == VK_ESCAPE)
            return FALSE; // never to the sheet's dialog keys: Escape neither cancels nor closes
        if (pMsg->wParam == VK_RETURN) {
            OnButtonOk();
            return FALSE;
        }
    }
    return CPropertySheet::PreTranslateMessage(pMsg);
}
