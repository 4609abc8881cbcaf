/*
 * Registers two dialog templates while static objects are being set up and implements the dialog
 * that the window tests drive. Messages come in through the map, and most handlers append a record
 * to m_log, which tests then count or read from the end. The flags on the object decide whether a
 * handler goes on to hide, destroy or delete the window. Those steps come after the record is
 * written, because destroying the window can end in PostNcDestroy, where the object and its log
 * may be deleted.
 */
#include "WindowTestDialogs.h"

#include <algorithm>

namespace {

// The group box spans x 4 to 184 and y 2 to 102, so it encloses the controls down to the list,
// whose lower edge is at 88. The three buttons start at y 110, below it, and still fit the
// template's height of 130.
const DialogControl kControls[] = {
    {.id = IDC_TEST_GROUP,
     .kind = ControlKind::GroupBox,
     .x = 4,
     .y = 2,
     .cx = 180,
     .cy = 100,
     .text = "Group"},
    {.id = IDC_TEST_STATIC, .kind = ControlKind::Static, .x = 8, .y = 10, .cx = 80, .cy = 8, .text = "Plain"},
    {.id = IDC_TEST_RED,
     .kind = ControlKind::Static,
     .x = 8,
     .y = 20,
     .cx = 80,
     .cy = 8,
     .text = "Red",
     .style = SS_CENTER},
    {.id = IDC_TEST_EDIT,
     .kind = ControlKind::Edit,
     .x = 8,
     .y = 30,
     .cx = 60,
     .cy = 12,
     .style = ES_READONLY},
    {.id = IDC_TEST_CHECK,
     .kind = ControlKind::CheckBox,
     .x = 8,
     .y = 46,
     .cx = 80,
     .cy = 10,
     .text = "Check"},
    {.id = IDC_TEST_LIST, .kind = ControlKind::ListView, .x = 8, .y = 58, .cx = 160, .cy = 30},
    {.id = IDC_TEST_ICON, .kind = ControlKind::Icon, .x = 150, .y = 10, .cx = 20, .cy = 20, .text = "#32515"},
    {.id = IDOK,
     .kind = ControlKind::PushButton,
     .x = 20,
     .y = 110,
     .cx = 50,
     .cy = 14,
     .text = "OK",
     .style = BS_DEFPUSHBUTTON},
    {.id = IDCANCEL,
     .kind = ControlKind::PushButton,
     .x = 80,
     .y = 110,
     .cx = 50,
     .cy = 14,
     .text = "Cancel"},
    {.id = IDC_TEST_APPLY,
     .kind = ControlKind::PushButton,
     .x = 140,
     .y = 110,
     .cx = 50,
     .cy = 14,
     .text = "Apply"},
};

// WS_VISIBLE is absent from the style, so the template itself does not ask for the window to be
// shown.
const DialogTemplate kTest{.id = IDD_TEST,
                           .caption = "Test",
                           .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME,
                           .x = 10,
                           .y = 20,
                           .cx = 200,
                           .cy = 130,
                           .font = {"MS Sans Serif", 8},
                           .controls = kControls};
// Position, font and controls are not named here and take the defaults of DialogTemplate.
const DialogTemplate kHidden{
    .id = IDD_TEST_HIDDEN, .caption = "Hidden", .style = WS_POPUP | WS_CAPTION, .cx = 100, .cy = 40};

// Objects of one source file are initialised in the order they are written, so the registrations
// have to stay below the templates they take.
const DialogTemplateRegistration kRegistered(kTest);
const DialogTemplateRegistration kRegisteredHidden(kHidden);

} // namespace

// Looks at the message number alone, so all commands count together under WM_COMMAND; CountCommand
// tells them apart.
int CTestDialog::Count(UINT message) const {
    return static_cast<int>(
        std::count_if(m_log.begin(), m_log.end(), [&](const Handled& h) { return h.message == message; }));
}

// The code comes first and the id second, the reverse of their places in MAKEWPARAM. For EN_CHANGE
// (0x0300) and control 102 (0x66) the wParam sought is 0x03000066, which is what OnEditChange
// stores.
int CTestDialog::CountCommand(WORD code, int id) const {
    return static_cast<int>(std::count_if(m_log.begin(), m_log.end(), [&](const Handled& h) {
        return h.message == WM_COMMAND && h.wParam == MAKEWPARAM(static_cast<WORD>(id), code);
    }));
}

// Built on the first call and shared by later calls from any instance, so the entries must not
// depend on one object's state. The base map comes first in the initialiser and links to CDialog's
// own entries. A new handler needs an entry here as well as its declaration.
const MessageMap* CTestDialog::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    On<WM_TIMER, &CTestDialog::OnTimer>(),
                                    On<WM_SHOWWINDOW, &CTestDialog::OnShowWindow>(),
                                    On<WM_SIZE, &CTestDialog::OnSize>(),
                                    On<WM_DESTROY, &CTestDialog::OnDestroy>(),
                                    On<WM_CTLCOLOR, &CTestDialog::OnCtlColor>(),
                                    OnCommand<&CTestDialog::OnApply>(IDC_TEST_APPLY),
                                    OnCommand<&CTestDialog::OnCheck>(IDC_TEST_CHECK),
                                    OnControl<&CTestDialog::OnEditChange>(EN_CHANGE, IDC_TEST_EDIT),
                                    OnControl<&CTestDialog::OnEditSetFocus>(EN_SETFOCUS, IDC_TEST_EDIT),
                                    OnControl<&CTestDialog::OnEditKillFocus>(EN_KILLFOCUS, IDC_TEST_EDIT),
                                    OnMessage<&CTestDialog::OnDouble>(WM_TEST_DOUBLE),
                                }};
    return &map;
}

// The request is counted even when m_bCancelCloses keeps the dialog open, so a test can tell a
// refused cancel from one that never arrived.
void CTestDialog::OnCancel() {
    ++m_nCancels;
    if (m_bCancelCloses)
        CDialog::OnCancel();
}

// With m_bDeleteOnNcDestroy set, the dialog must have been created with new. Its log goes with it,
// so the caller's flag behind m_pDeleted is what remains to show the deletion; that flag must live
// outside the dialog.
void CTestDialog::PostNcDestroy() {
    m_log.push_back({WM_NCDESTROY, 0, 0});
    if (m_bDeleteOnNcDestroy) {
        if (m_pDeleted)
            *m_pDeleted = true;
        // Has to be the last step: no member may be touched once the object is gone, which is why
        // *m_pDeleted is set first.
        delete this;
    }
}

void CTestDialog::OnTimer(UINT_PTR nIDEvent) {
    m_log.push_back({WM_TIMER, nIDEvent, 0});
    // Nothing follows the DestroyWindow call, since the object may no longer exist when it
    // returns.
    if (m_bDestroyOnTimer)
        DestroyWindow();
}

void CTestDialog::OnShowWindow(BOOL bShow, UINT nStatus) {
    // Keeps bShow as wParam; nStatus is passed to the base but not recorded.
    m_log.push_back({WM_SHOWWINDOW, static_cast<WPARAM>(bShow), 0});
    CDialog::OnShowWindow(bShow, nStatus);
}

void CTestDialog::OnSize(UINT nType, int cx, int cy) {
    // Packs the size as WM_SIZE does, width in the low word and height in the high word: 300 by
    // 200 gives 200 * 65536 + 300 = 13107500.
    m_log.push_back({WM_SIZE, nType, MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy))});
    CDialog::OnSize(nType, cx, cy);
    // Asks the window for its state after the base has handled the message, rather than relying on
    // nType.
    if (m_bHideOnMinimize && IsIconic())
        ShowWindow(SW_HIDE);
}

void CTestDialog::OnDestroy() {
    m_log.push_back({WM_DESTROY, 0, 0});
    CDialog::OnDestroy();
}

void CTestDialog::OnApply() {
    // The handler receives no parameters, so the wParam is rebuilt from the id and code it is
    // mapped to. The lParam is stored as 0, not as a control handle.
    m_log.push_back({WM_COMMAND, MAKEWPARAM(IDC_TEST_APPLY, BN_CLICKED), 0});
    if (m_bDestroyOnApply)
        DestroyWindow();
}
void CTestDialog::OnCheck() {
    m_log.push_back({WM_COMMAND, MAKEWPARAM(IDC_TEST_CHECK, BN_CLICKED), 0});
}
void CTestDialog::OnEditChange() {
    m_log.push_back({WM_COMMAND, MAKEWPARAM(IDC_TEST_EDIT, EN_CHANGE), 0});
}

void CTestDialog::OnEditSetFocus() {
    m_log.push_back({WM_COMMAND, MAKEWPARAM(IDC_TEST_EDIT, EN_SETFOCUS), 0});
}
void CTestDialog::OnEditKillFocus() {
    m_log.push_back({WM_COMMAND, MAKEWPARAM(IDC_TEST_EDIT, EN_KILLFOCUS), 0});
}

// Notes the thread it runs on, so a test can check where a message was handled; a later call
// overwrites it. A wParam of 21 returns 42.
LRESULT CTestDialog::OnDouble(WPARAM wParam, LPARAM lParam) {
    m_handlerThread = std::this_thread::get_id();
    m_log.push_back({WM_TEST_DOUBLE, wParam, lParam});
    return static_cast<LRESULT>(wParam * 2);
}

HBRUSH CTestDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The base runs first: it supplies the brush to return, and the text colour set afterwards is
    // the one that stands.
    const HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // More than one control can ask with CTLCOLOR_STATIC, so the id picks out the one to be
    // painted red. pWnd is checked before its id is read.
    if (nCtlColor == CTLCOLOR_STATIC && pWnd && pWnd->GetDlgCtrlID() == IDC_TEST_RED)
        pDC->SetTextColor(RGB(255, 0, 0));
    return brush;
}
