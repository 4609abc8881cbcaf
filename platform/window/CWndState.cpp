// CWnd: text, visibility, enabled state, focus, icons, fonts and controls by id.
#include "platform/window/CWnd.h"

#include "platform/window/ControlWidgets.h"
#include "platform/window/Gdi.h"
#include "platform/window/IconTable.h"
#include "platform/window/WindowTable.h"

#include <QAbstractButton>
#include <QApplication>

#include <algorithm>

using namespace qv::window;

namespace {

QString FromText(LPCTSTR text) {
    return QString::fromUtf8(text ? text : "");
}

void Activate(QWidget* w) {
    w->raise();
    w->activateWindow();
}

} // namespace

CWnd* CWnd::GetDlgItem(int nID) const {
    WindowRecord* c = FindChild(m_hWnd, static_cast<UINT>(nID));
    return c ? c->object : nullptr;
}

// The id belongs to controls only: a top-level window gives 0, as does an object without a window.
int CWnd::GetDlgCtrlID() const {
    WindowRecord* r = Record();
    return r && r->child ? static_cast<int>(r->id) : 0;
}

void CWnd::SetDlgItemText(int nID, LPCTSTR text) {
    if (CWnd* c = GetDlgItem(nID))
        c->SetWindowText(text);
}

int CWnd::GetDlgItemText(int nID, CString& text) const {
    // Emptied first, so a missing control yields an empty text and length 0 instead of the
    // caller's old text.
    text.Empty();
    if (CWnd* c = GetDlgItem(nID))
        c->GetWindowText(text);
    return text.GetLength();
}

void CWnd::CheckDlgButton(int nID, UINT nCheck) {
    WindowRecord* c = FindChild(m_hWnd, static_cast<UINT>(nID));
    // setChecked() does not emit clicked(), so a check set by the program sends the dialog no
    // BN_CLICKED.
    if (auto* b = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr)
        b->setChecked(nCheck != 0);
}

UINT CWnd::IsDlgButtonChecked(int nID) const {
    WindowRecord* c = FindChild(m_hWnd, static_cast<UINT>(nID));
    auto* b = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Finds its own handle in the parent's child list and steps one place. With children {A, B, C}, B
// gives C, or A for GW_HWNDPREV; C gives null for the next. A flag other than GW_HWNDPREV counts
// as next.
CWnd* CWnd::GetNextWindow(UINT nFlag) const {
    WindowRecord* r = Record();
    WindowRecord* parent = r && r->child ? FindWindow(r->parent) : nullptr;
    if (!parent)
        return nullptr;
    const std::vector<HWND>& order = parent->children;
    const auto at = std::find(order.begin(), order.end(), m_hWnd);
    if (at == order.end())
        return nullptr;
    if (nFlag == GW_HWNDPREV)
        return at == order.begin() ? nullptr : FromHandle(*(at - 1));
    return at + 1 == order.end() ? nullptr : FromHandle(*(at + 1));
}

CWnd* CWnd::GetParent() const {
    WindowRecord* r = Record();
    return r ? FromHandle(r->parent) : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    WindowRecord* r = Record();
    // Climbs until a record is no child; a parent that is no longer in the table ends the climb
    // with null.
    while (r && r->child)
        r = FindWindow(r->parent);
    return r ? r->object : nullptr;
}

void CWnd::SetWindowText(LPCTSTR text) {
    if (WindowRecord* r = Record())
        SetControlText(*r, FromText(text));
}

void CWnd::GetWindowText(CString& text) const {
    WindowRecord* r = Record();
    text = r ? CString(ControlText(*r).toUtf8().toStdString()) : CString();
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    WindowRecord* r = Record();
    if (!r || !r->widget)
        return FALSE;
    // Read before the change, as it is the return value. During a batch ControlEnabled gives the
    // held state, so a second call sees what the first one asked for.
    const BOOL wasDisabled = ControlEnabled(*r) ? FALSE : TRUE;
    SetControlEnabled(*r, bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    WindowRecord* r = Record();
    return r && r->widget && ControlEnabled(*r) ? TRUE : FALSE;
}

// WM_SHOWWINDOW goes out before a change of visibility; minimize and restore change the state
// after the window is shown, so that a WM_SIZE handler hiding a minimized window has the last word.
BOOL CWnd::ShowWindow(int nCmdShow) {
    // A guarded pointer, because the WM_SHOWWINDOW handler called below may destroy the window; w
    // then turns null.
    QPointer<QWidget> w = WidgetOf(m_hWnd);
    if (!w)
        return FALSE;
    // isHidden() is the window's own flag. isVisible() would also be false for a shown control
    // whose dialog is hidden, and the call would then take it for a change.
    const bool wasVisible = !w->isHidden();
    const bool show = nCmdShow != SW_HIDE;
    if (show != wasVisible) {
        SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!w || !Record())
            return wasVisible;
    }
    // A control is only shown or hidden; every command but SW_HIDE shows it, the minimize and
    // maximize ones too.
    if (Record()->child) {
        w->setVisible(show);
        return wasVisible;
    }
    const Qt::WindowStates state = w->windowState();
    switch (nCmdShow) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        w->show();
        // Events delivered during show() may have destroyed the window, so w is tested again.
        if (w)
            w->setWindowState((state & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case SW_SHOWMAXIMIZED:
        w->show();
        if (w)
            w->setWindowState((state & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        if (state & (Qt::WindowMinimized | Qt::WindowMaximized))
            w->setWindowState(state & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        if (w && Record()) {
            w->show();
            Activate(w);
        }
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        w->show();
        break;
    // Leaves the window state alone: a maximized window stays maximized.
    default: // SW_SHOW
        w->show();
        Activate(w);
        break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    QWidget* w = WidgetOf(m_hWnd);
    return w && w->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
    QWidget* w = WidgetOf(m_hWnd);
    return w && w->isWindow() && w->isMinimized() ? TRUE : FALSE;
}

DWORD CWnd::GetStyle() const {
    WindowRecord* r = Record();
    if (!r || !r->widget)
        return 0;
    // The two bits that change during the window's life are dropped from the stored style and read
    // back from the widget, so the stored copy need not follow each show or enable.
    DWORD style = r->style & ~(WS_VISIBLE | WS_DISABLED);
    if (!r->widget->isHidden())
        style |= WS_VISIBLE;
    if (r->widget->testAttribute(Qt::WA_ForceDisabled))
        style |= WS_DISABLED;
    return style;
}

void CWnd::UpdateWindow() {
    // repaint() paints before it returns, where update() would only queue the painting.
    if (QWidget* w = WidgetOf(m_hWnd); w && w->isVisible())
        w->repaint();
}

CWnd* CWnd::SetFocus() {
    // Asked before the focus moves, or the window would report itself as the previous holder.
    CWnd* previous = GetFocus();
    if (QWidget* w = WidgetOf(m_hWnd))
        w->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    QWidget* f = QApplication::focusWidget();
    // When the application reports no focus widget, the active window's own remembered one stands
    // in for it.
    if (!f && QApplication::activeWindow())
        f = QApplication::activeWindow()->focusWidget();
    WindowRecord* r = f ? FindWindowOfWidget(f) : nullptr;
    return r ? r->object : nullptr;
}

HWND qv::window::FocusWithin(HWND hWnd) {
    QWidget* w = WidgetOf(hWnd);
    QWidget* f = w ? w->focusWidget() : nullptr;
    WindowRecord* r = f ? FindWindowOfWidget(f) : nullptr;
    return r ? r->hwnd : 0;
}

void CWnd::BringWindowToTop() {
    if (QWidget* w = WidgetOf(m_hWnd)) {
        w->raise();
        // A control is only raised among its siblings; a top-level window is activated as well.
        if (w->isWindow())
            w->activateWindow();
    }
}

BOOL CWnd::SetForegroundWindow() {
    QWidget* w = WidgetOf(m_hWnd);
    if (!w)
        return FALSE;
    // Called on a control, this brings its top-level window forward, not the control itself.
    Activate(w->window());
    return TRUE;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    WindowRecord* r = Record();
    if (!r)
        return 0;
    HICON& slot = bBigIcon ? r->bigIcon : r->smallIcon;
    const HICON previous = slot;
    slot = hIcon;
    // The window icon is rebuilt from both slots, the big one at 32 pixels and the small one at
    // 16, so setting one keeps the other. A control only stores the handles.
    if (r->widget && r->widget->isWindow()) {
        QIcon icon;
        for (HICON h : {r->bigIcon, r->smallIcon})
            if (h)
                icon.addPixmap(IconPixmap(h, h == r->bigIcon ? 32 : 16));
        r->widget->setWindowIcon(icon);
    }
    return previous;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
    WindowRecord* r = Record();
    return r ? (bBigIcon ? r->bigIcon : r->smallIcon) : 0;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    // Goes out as a message, so that the window's own handler can take part; a null pFont is sent
    // as handle 0.
    SendMessage(WM_SETFONT, pFont ? pFont->m_hObject : 0, bRedraw);
}

CFont* CWnd::GetFont() const {
    return CFont::FromHandle(static_cast<HFONT>(SendMessage(WM_GETFONT)));
}
