#pragma once
// Combo box: a drop-down list, with an edit field (CBS_DROPDOWN) or without (CBS_DROPDOWNLIST),
// sorted with CBS_SORT. Indexes are 0-based; CB_ERR (-1) means none. The program's SetCurSel
// sends nothing; the operator's choice sends CBN_SELCHANGE to the dialog.
#include "platform/window/CWnd.h"

class CComboBox : public CWnd {
public:
    int AddString(LPCTSTR text);   // the new entry's index (its sorted place with CBS_SORT)
    int DeleteString(UINT nIndex); // the count left, CB_ERR for a bad index
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);                     // nSelect, or CB_ERR (and no selection) when out of range
    int GetLBText(int nIndex, CString& text) const; // its length, CB_ERR for a bad index
    // The first entry from nStartAfter + 1 on (wrapping) whose text equals text without regard
    // to case; CB_ERR when none. nStartAfter -1 searches from the top.
    int FindStringExact(int nStartAfter, LPCTSTR text) const;
};
