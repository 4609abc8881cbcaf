#pragma once
// Push button, check box or group box. Template controls get one of these from GetDlgItem; a
// dialog binds its own member with DDX_Control, or creates one at run time with Create.
#include "platform/window/CWnd.h"

class CButton : public CWnd {
public:
    // A child button of pParentWnd at rect (pixels, client coordinates) with the full style
    // (WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON ...), caption and control id.
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    UINT GetButtonStyle() const; // the BS_ type bits
    // BS_DEFPUSHBUTTON makes the button the one Enter presses (unless another push button has
    // the focus); BS_PUSHBUTTON makes it plain.
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    int GetCheck() const;
    void SetCheck(int nCheck);
};
