#pragma once
// Report-style list view: columns with headings and widths, rows of item and sub-item texts.
#include "platform/window/CWnd.h"

class CListCtrl : public CWnd {
public:
    // Returns the new column's index, -1 on failure. nWidth < 0 keeps the default width.
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    int GetColumnWidth(int nCol) const;
    // Inserts a row at nItem (clamped to the end); returns its index, -1 on failure.
    int InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
};
