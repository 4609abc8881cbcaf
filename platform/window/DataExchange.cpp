/*
 * Binds a dialog's members to its controls and copies check states and texts in the direction
 * m_bSaveAndValidate gives, with the failed flag in CDataExchange stopping the exchanges that
 * follow.
 */
#include "platform/window/DataExchange.h"

#include "platform/window/CWnd.h"
#include "platform/window/MessageBox.h"
#include "platform/window/WindowTable.h"

#include <QLineEdit>

using namespace qv::window;

// After a failure no further control is looked up, so m_pLastCtrl stays at the last one found,
// where FailWithPrompt puts the focus.
CWnd* CDataExchange::PrepareCtrl(int nIDC) {
    CWnd* c = m_bFailed || !m_pDlgWnd ? nullptr : m_pDlgWnd->GetDlgItem(nIDC);
    if (!c)
        Fail();
    else
        m_pLastCtrl = c;
    return c;
}

void CDataExchange::FailWithPrompt(const char* text) {
    AfxMessageBox(text);
    if (m_pLastCtrl && m_pLastCtrl->m_hWnd) {
        m_pLastCtrl->SetFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(WidgetOf(m_pLastCtrl->m_hWnd)))
            edit->selectAll();
    }
    Fail();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control) {
    // An exchange can run many times in a dialog's life, so a member already bound is left alone.
    if (control.m_hWnd || pDX->m_bFailed)
        return;
    WindowRecord* r = pDX->m_pDlgWnd ? FindChild(pDX->m_pDlgWnd->m_hWnd, static_cast<UINT>(nIDC)) : nullptr;
    if (!r) {
        pDX->Fail();
        return;
    }
    // The member answers for the control from now on; the control's own wrapper waits.
    if (r->object && r->object != r->ownObject.get())
        r->object->m_hWnd = 0;
    // The record only points at the member and does not own it, unlike ownObject.
    r->object = &control;
    control.m_hWnd = r->hwnd;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    if (!pDX->PrepareCtrl(nIDC))
        return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC));
    else
        pDX->m_pDlgWnd->CheckDlgButton(nIDC, value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    CWnd* c = pDX->PrepareCtrl(nIDC);
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate)
        c->GetWindowText(value);
    else
        c->SetWindowText(value);
}
