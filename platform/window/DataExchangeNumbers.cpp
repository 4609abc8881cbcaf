// Numbers in dialog controls: GetDlgItemInt and SetDlgItemInt, the numeric data exchange and its
// range and length checks.
#include "platform/window/CEdit.h"
#include "platform/window/CWnd.h"
#include "platform/window/DataExchange.h"

#include <cctype>
#include <climits>
#include <type_traits>

namespace {

// Leading blanks, then (when signed) an optional sign, then decimal digits. With wholeText the
// digits must end the text (blanks after them allowed); otherwise reading stops at the first
// character that is not a digit. False when no digit comes or the number does not fit.
bool ParseNumber(const char* text, bool isSigned, bool wholeText, long long* value) {
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (isSigned && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + (*p - '0');
        if (v > static_cast<long long>(UINT_MAX) + 1)
            return false;
    }
    if (wholeText) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p)
            return false;
    }
    v = negative ? -v : v;
    if (isSigned ? (v < INT_MIN || v > INT_MAX) : v > static_cast<long long>(UINT_MAX))
        return false;
    *value = v;
    return true;
}

CString ControlText(CDataExchange* pDX, int nIDC) {
    CString text;
    if (CWnd* c = pDX->PrepareCtrl(nIDC))
        c->GetWindowText(text);
    return text;
}

} // namespace

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    CString text;
    long long v = 0;
    const bool ok = GetDlgItem(nID) && (GetDlgItemText(nID, text), ParseNumber(text, bSigned, false, &v));
    if (lpTrans)
        *lpTrans = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    CString text;
    if (bSigned)
        text.Format("%d", static_cast<int>(nValue));
    else
        text.Format("%u", nValue);
    SetDlgItemText(nID, text);
}

// Both numeric forms: decimal text towards the control, the parsed number back, or the prompt.
template <class Number> void ExchangeNumber(CDataExchange* pDX, int nIDC, Number& value, const char* prompt) {
    constexpr bool isSigned = std::is_signed_v<Number>;
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format(isSigned ? "%d" : "%u", value);
        DDX_Text(pDX, nIDC, text);
        return;
    }
    const CString text = ControlText(pDX, nIDC);
    long long v = 0;
    if (pDX->m_bFailed)
        return;
    if (!ParseNumber(text, isSigned, true, &v))
        pDX->FailWithPrompt(prompt);
    else
        value = static_cast<Number>(v);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    ExchangeNumber(pDX, nIDC, value, "Please enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    ExchangeNumber(pDX, nIDC, value, "Please enter a positive integer.");
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed || (value >= minVal && value <= maxVal))
        return;
    CString text;
    text.Format("Please enter an integer between %u and %u.", minVal, maxVal);
    pDX->FailWithPrompt(text);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (pDX->m_bFailed)
        return;
    if (!pDX->m_bSaveAndValidate) {
        if (auto* edit = dynamic_cast<CEdit*>(pDX->m_pLastCtrl))
            edit->LimitText(nChars);
        return;
    }
    if (value.GetLength() > nChars) {
        CString text;
        text.Format("Please enter no more than %d characters.", nChars);
        pDX->FailWithPrompt(text);
    }
}
