/*
 * Carries button calls over to the Qt widget behind the window, by way of the window's record.
 * Without a record, reads give 0 or unchecked and writes do nothing.
 */
#include "platform/window/CButton.h"

#include "platform/window/ControlWidgets.h"

#include <QAbstractButton>

using namespace qv::window;

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!pParentWnd)
        return FALSE;
    // The type bits alone choose the widget kind; types not named here, radio buttons included,
    // become push buttons.
    const DWORD type = dwStyle & BS_TYPEMASK;
    const ControlKind kind = type == BS_AUTOCHECKBOX || type == BS_CHECKBOX ? ControlKind::CheckBox
                             : type == BS_GROUPBOX                          ? ControlKind::GroupBox
                                                                            : ControlKind::PushButton;
    return CreateControl(pParentWnd->m_hWnd, kind, nID, dwStyle | WS_CHILD, lpszCaption, rect, this) != 0;
}

UINT CButton::GetButtonStyle() const {
    WindowRecord* r = Record();
    return r ? (r->style & 0xFF) : 0;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    if (WindowRecord* r = Record())
        SetButtonStyleBits(*r, nStyle, bRedraw != FALSE);
}

int CButton::GetCheck() const {
    WindowRecord* r = Record();
    // A widget that is no QAbstractButton fails the cast and reads as unchecked.
    auto* b = r ? qobject_cast<QAbstractButton*>(r->widget.data()) : nullptr;
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck) {
    WindowRecord* r = Record();
    // Any value but BST_UNCHECKED checks the button, BST_INDETERMINATE included; a button that is
    // not checkable is left alone.
    if (auto* b = r ? qobject_cast<QAbstractButton*>(r->widget.data()) : nullptr; b && b->isCheckable())
        b->setChecked(nCheck != BST_UNCHECKED);
}
