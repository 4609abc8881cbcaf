#pragma once
// Tab control: a row of tabs over a display area. The operator's click asks the dialog with
// WM_NOTIFY TCN_SELCHANGING (answer TRUE to keep the selection), then TCN_SELCHANGE follows;
// SetCurSel from the program sends nothing.
#include "platform/window/CWnd.h"

class CTabCtrl : public CWnd {
public:
    // A child tab control of pParentWnd at rect (pixels, client coordinates).
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int InsertItem(int nItem, LPCTSTR lpszItem); // its index, -1 on failure
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int nItem); // the previous selection, -1 when none or nItem is out of range
    CString GetItemText(int nItem) const;
    // bLarger FALSE: the display area of a control with this window rectangle; TRUE: the window
    // rectangle whose display area this is. Both in the parent's client coordinates.
    void AdjustRect(BOOL bLarger, LPRECT lpRect) const;
};
