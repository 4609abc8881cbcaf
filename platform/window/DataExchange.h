#pragma once
// Dialog data exchange: DoDataExchange binds members to controls by id and moves values between
// controls and members; UpdateData(FALSE) goes towards the controls, UpdateData(TRUE) back.
// A failed exchange calls Fail(): the rest is skipped and UpdateData returns FALSE.
#include "platform/CString.h"
#include "platform/WinUser.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    // The control with that id, or null (then the exchange fails).
    CWnd* PrepareCtrl(int nIDC);
    void Fail() { m_bFailed = true; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    bool m_bFailed = false;
};

// Binds control (a member of the dialog) to the control nIDC, once; it then answers for it.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control);
// Check state of a check box with an int (0 or 1).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Text of a control with a string.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
