#pragma once
// Dialog data exchange: DoDataExchange binds members to controls by id and moves values between
// controls and members; UpdateData(FALSE) goes towards the controls, UpdateData(TRUE) back.
// A failed exchange calls Fail(): the rest is skipped and UpdateData returns FALSE. A control
// whose text is no valid value (not a number, out of range, too long) fails with the standard
// prompt in the platform's message box, and the focus goes back into it.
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
    // Tells the operator, puts the focus into the last prepared control (its text selected), fails.
    void FailWithPrompt(const char* text);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    bool m_bFailed = false;
    CWnd* m_pLastCtrl = nullptr;
};

// Binds control (a member of the dialog) to the control nIDC, once; it then answers for it.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control);
// Check state of a check box with an int (0 or 1).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Text of a control with a string.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Text of an edit with a number: decimal text towards the control; back, blanks around an optional
// sign and digits ("Please enter an integer."), or digits only for the unsigned form ("Please
// enter a positive integer.").
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
// Range checks on the way back: "Please enter an integer between MIN and MAX."
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
// Towards the control it limits typing to nChars; back, a longer text fails ("Please enter no
// more than N characters.").
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
