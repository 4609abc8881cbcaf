/*
 * Drives a QLineEdit through the window's record, looked up anew on each call, so a call without
 * one changes nothing and returns FALSE or 0.
 */
#include "platform/window/CEdit.h"

#include "platform/window/ControlWidgets.h"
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
    // The record's style must follow the widget, since setReadOnly leaves it untouched.
    if (WindowRecord* r = Record())
        r->style = bReadOnly ? (r->style | ES_READONLY) : (r->style & ~ES_READONLY);
    return TRUE;
}

void CEdit::LimitText(int nChars) {
    if (WindowRecord* r = Record())
        SetEditLimit(*r, nChars);
}

UINT CEdit::GetLimitText() const {
    WindowRecord* r = Record();
    if (!r || !EditOf(*this))
        return 0;
    // A stored limit of 0 or less means none and reads back as 32767.
    const int limit = EditLimit(*r);
    return static_cast<UINT>(limit > 0 ? limit : kNoLimit);
}
