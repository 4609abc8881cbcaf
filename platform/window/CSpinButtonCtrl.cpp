/*
 * Passes the spin control's calls on to the SpinWidget behind its handle, looked up afresh on each
 * call; when there is none, SetRange does nothing and the other calls return 0 or null.
 */
#include "platform/window/CSpinButtonCtrl.h"

#include "platform/window/SpinWidget.h"
#include "platform/window/WindowTable.h"

using namespace qv::window;

namespace {
SpinWidget* SpinOf(const CWnd& w) {
    WindowRecord* r = FindWindow(w.m_hWnd);
    return r ? dynamic_cast<SpinWidget*>(r->widget.data()) : nullptr;
}
} // namespace

void CSpinButtonCtrl::SetRange(int nLower, int nUpper) {
    if (SpinWidget* s = SpinOf(*this))
        s->SetRange(nLower, nUpper);
}

int CSpinButtonCtrl::SetPos(int nPos) {
    SpinWidget* s = SpinOf(*this);
    return s ? s->SetPos(nPos) : 0;
}

int CSpinButtonCtrl::GetPos() const {
    SpinWidget* s = SpinOf(*this);
    return s ? s->Pos() : 0;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    SpinWidget* s = SpinOf(*this);
    if (!s)
        return nullptr;
    // Read before SetBuddy replaces it, because the old buddy is the return value.
    CWnd* previous = FromHandle(s->Buddy());
    s->SetBuddy(pWndBuddy ? pWndBuddy->m_hWnd : 0);
    return previous;
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
    SpinWidget* s = SpinOf(*this);
    return s ? FromHandle(s->Buddy()) : nullptr;
}
