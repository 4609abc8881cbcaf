// CDialog: the dialog keys, the default push button and moving the focus between controls.
#include "platform/window/CDialog.h"

#include "platform/window/ControlWidgets.h"
#include "platform/window/WindowTable.h"

using namespace qv::window;

namespace {

// Both tests look at the control's own state, not at what it takes from its parents: a child of a
// dialog that is not shown yet is not hidden in this sense, so focus can be placed before the
// dialog appears.
bool Usable(const WindowRecord& r) {
    return r.widget && !r.widget->isHidden() && !r.widget->testAttribute(Qt::WA_ForceDisabled);
}

bool IsPushButton(const WindowRecord& r) {
    return r.kind == ControlKind::PushButton;
}

// True for a control of the dialog, also one on a child dialog of it (a property page).
bool InDialog(const WindowRecord& r, HWND dialog) {
    // Climbs parent by parent and stops at the first window that is not a child, so a button on a
    // page is found in two steps. The dialog's own handle gives false; callers that accept it
    // compare it separately.
    for (const WindowRecord* up = &r; up && up->child; up = FindWindow(up->parent))
        if (up->parent == dialog)
            return true;
    return false;
}

// The control of this dialog that has the focus within the dialog's window.
WindowRecord* FocusedChild(HWND dialog) {
    QWidget* w = WidgetOf(dialog);
    // The window remembers its focus widget even while it is not the active window.
    QWidget* f = w ? w->focusWidget() : nullptr;
    WindowRecord* r = f ? FindWindowOfWidget(f) : nullptr;
    return r && InDialog(*r, dialog) ? r : nullptr;
}

} // namespace

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    return IsDialogMessage(pMsg);
}

// TRUE means the key is used up and must not be dispatched. Tab and the arrow keys are not taken
// here and give FALSE.
BOOL CDialog::IsDialogMessage(MSG* pMsg) {
    if (!pMsg || pMsg->message != WM_KEYDOWN || !m_hWnd)
        return FALSE;
    const WindowRecord* target = FindWindow(pMsg->hwnd);
    if (!target || (pMsg->hwnd != m_hWnd && !InDialog(*target, m_hWnd)))
        return FALSE;
    if (pMsg->wParam == VK_ESCAPE) {
        const WindowRecord* cancel = FindChild(m_hWnd, IDCANCEL);
        // Escape sends the cancel command even when the dialog has no such button; the handle is
        // then 0.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? cancel->hwnd : 0);
        return TRUE;
    }
    if (pMsg->wParam == VK_RETURN) {
        // A focused push button wins over the default one. Its command goes to its own parent,
        // which for a button on a page is the page and not this dialog. A focused button that is
        // disabled falls through to the default.
        if (const WindowRecord* f = FocusedChild(m_hWnd); f && IsPushButton(*f) && Usable(*f)) {
            ::SendMessage(f->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(f->id), BN_CLICKED), f->hwnd);
            return TRUE;
        }
        const DWORD def = GetDefID();
        // The low word counts only when the high word carries DC_HASDEFID; an answer of 0
        // therefore means IDOK.
        const UINT id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        const WindowRecord* button = FindChild(m_hWnd, id);
        // An id without a button still sends its command, so OK works in a dialog that has none. A
        // disabled button sends nothing, yet the key is used up.
        if (!button || !button->widget->testAttribute(Qt::WA_ForceDisabled))
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), button ? button->hwnd : 0);
        return TRUE;
    }
    return FALSE;
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(SendMessage(DM_GETDEFID));
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl)
        SendMessage(WM_NEXTDLGCTL, pWndCtrl->m_hWnd, TRUE);
}

void CDialog::NextDlgCtrl() const {
    SendMessage(WM_NEXTDLGCTL, 0, FALSE);
}
void CDialog::FocusFirstTabStop() {
    WindowRecord* r = Record();
    if (!r)
        return;
    for (HWND h : r->children)
        if (WindowRecord* c = FindWindow(h); c && (c->style & WS_TABSTOP) && Usable(*c)) {
            c->widget->setFocus(Qt::TabFocusReason);
            return;
        }
}

// Tries each child once, starting beside the focused one and wrapping round. With 4 children and
// the focus on index 3, forward gives (3 + 1) % 4 = 0; backward from index 0 gives -1 % 4 = -1,
// which the added 4 turns into 3.
void CDialog::MoveFocus(bool forward) const {
    WindowRecord* r = Record();
    if (!r || r->children.empty())
        return;
    const WindowRecord* focused = FocusedChild(m_hWnd);
    const int n = static_cast<int>(r->children.size());
    // Stays -1 without a focus, or when the focus is on a page's control, which is not in this
    // list; the walk then begins at the first child, or at the last when going back.
    int start = -1;
    for (int i = 0; focused && i < n; ++i)
        if (r->children[static_cast<size_t>(i)] == focused->hwnd)
            start = i;
    for (int step = 1; step <= n; ++step) {
        const int i =
            start < 0 ? (forward ? step - 1 : n - step) : ((start + (forward ? step : -step)) % n + n) % n;
        WindowRecord* c = FindWindow(r->children[static_cast<size_t>(i)]);
        if (c && (c->style & WS_TABSTOP) && Usable(*c)) {
            c->widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: {
        // The close box of a dialog is its cancel command.
        const WindowRecord* cancel = FindChild(m_hWnd, IDCANCEL);
        // Posted, not sent, so the close handling returns before the command runs.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? cancel->hwnd : 0);
        return 0;
    }
    case WM_NEXTDLGCTL:
        // A nonzero low word makes wParam the handle of a direct child to focus; otherwise wParam
        // is a direction, 0 for forward.
        if (LOWORD(static_cast<WPARAM>(lParam))) {
            WindowRecord* c = FindWindow(static_cast<HWND>(wParam));
            if (c && c->child && c->parent == m_hWnd && c->widget)
                c->widget->setFocus(Qt::OtherFocusReason);
        } else {
            MoveFocus(wParam == 0);
        }
        return 0;
    case DM_GETDEFID:
        if (WindowRecord* r = Record())
            for (HWND h : r->children)
                if (WindowRecord* c = FindWindow(h);
                    c && IsPushButton(*c) && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(c->id), DC_HASDEFID));
        return 0;
    case DM_SETDEFID:
        if (WindowRecord* r = Record())
            for (HWND h : r->children)
                if (WindowRecord* c = FindWindow(h); c && IsPushButton(*c))
                    SetButtonStyleBits(*c, c->id == wParam ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, true);
        return TRUE;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
