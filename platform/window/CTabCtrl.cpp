/*
 * Forwards tab calls to the TabCtrlWidget found from the window handle on each call, and converts
 * between a tab control's outer rectangle and the page area inside it. Without a widget, indexes
 * come back as -1, the count as 0 and texts empty.
 */
#include "platform/window/CTabCtrl.h"

#include "platform/window/ControlWidgets.h"
#include "platform/window/TabCtrlWidget.h"
#include "platform/window/WindowTable.h"

using namespace qv::window;

namespace {
TabCtrlWidget* TabOf(const CWnd& w) {
    WindowRecord* r = FindWindow(w.m_hWnd);
    return r ? dynamic_cast<TabCtrlWidget*>(r->widget.data()) : nullptr;
}
} // namespace

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!pParentWnd)
        return FALSE;
    // WS_CHILD is added whatever style the caller passes.
    return CreateControl(pParentWnd->m_hWnd, ControlKind::Tab, nID, dwStyle | WS_CHILD, "", rect, this) != 0;
}

int CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    TabCtrlWidget* t = TabOf(*this);
    return t ? t->InsertItem(nItem, QString::fromUtf8(lpszItem ? lpszItem : "")) : -1;
}

int CTabCtrl::GetItemCount() const {
    TabCtrlWidget* t = TabOf(*this);
    return t ? t->Count() : 0;
}

int CTabCtrl::GetCurSel() const {
    TabCtrlWidget* t = TabOf(*this);
    return t ? t->CurSel() : -1;
}

int CTabCtrl::SetCurSel(int nItem) {
    TabCtrlWidget* t = TabOf(*this);
    if (!t || nItem < 0 || nItem >= t->Count())
        return -1;
    return t->SetCurSel(nItem);
}

CString CTabCtrl::GetItemText(int nItem) const {
    TabCtrlWidget* t = TabOf(*this);
    return t ? CString(t->ItemText(nItem).toUtf8().toStdString()) : CString();
}

// Works in place, so lpRect must not be null. With a frame of 2 and tab rows of 20, TRUE turns (0,
// 0, 300, 200) into (-2, -22, 302, 202); FALSE on that gives the first back, since both directions
// ask RowsHeight for width 304.
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) const {
    TabCtrlWidget* t = TabOf(*this);
    const int frame = TabCtrlWidget::kFrame;
    // The rows of tabs depend on the control's width, known from either rectangle.
    const int width = (lpRect->right - lpRect->left) + (bLarger ? 2 * frame : 0);
    const int rows = t ? t->RowsHeight(width) : 0;
    const int sign = bLarger ? -1 : 1;
    lpRect->left += sign * frame;
    lpRect->top += sign * (rows + frame);
    lpRect->right -= sign * frame;
    lpRect->bottom -= sign * frame;
}
