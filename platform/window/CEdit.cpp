#include "platform/window/CEdit.h"

#include "platform/window/WindowTable.h"

#include <QLineEdit>

using namespace qv::window;

namespace {
QLineEdit* EditOf(const CWnd& w) {
    WindowRecord* r = FindWindow(w.m_hWnd);
    return r ? qobject_cast<QLineEdit*>(r->widget.data()) : nullptr;
}
constexpr int kNoLimit = 32767; // QLineEdit's default maximum
} // namespace

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    QLineEdit* e = EditOf(*this);
    if (!e)
        return FALSE;
    e->setReadOnly(bReadOnly != FALSE);
    if (WindowRecord* r = Record())
        r->style = bReadOnly ? (r->style | ES_READONLY) : (r->style & ~ES_READONLY);
    return TRUE;
}

void CEdit::LimitText(int nChars) {
    if (QLineEdit* e = EditOf(*this))
        e->setMaxLength(nChars > 0 ? nChars : kNoLimit);
}

UINT CEdit::GetLimitText() const {
    QLineEdit* e = EditOf(*this);
    return e ? static_cast<UINT>(e->maxLength()) : 0;
}
