/*
 * Runs combo box calls on the Qt widget, looked up from the window handle on each call, so a
 * missing window or a widget of another type gives CB_ERR, or no action from ResetContent. In a
 * box with an edit field, changing the list or the selection can make Qt overwrite the typed text,
 * so deleting, resetting and clearing the selection each set that text explicitly.
 */
#include "platform/window/CComboBox.h"

#include "platform/window/ComboBoxWidget.h"
#include "platform/window/WindowTable.h"

using namespace qv::window;

namespace {
ComboBoxWidget* ComboOf(const CWnd& w) {
    WindowRecord* r = FindWindow(w.m_hWnd);
    return r ? dynamic_cast<ComboBoxWidget*>(r->widget.data()) : nullptr;
}
} // namespace

int CComboBox::AddString(LPCTSTR text) {
    ComboBoxWidget* c = ComboOf(*this);
    return c ? c->AddString(QString::fromUtf8(text ? text : "")) : CB_ERR;
}

int CComboBox::DeleteString(UINT nIndex) {
    ComboBoxWidget* c = ComboOf(*this);
    if (!c || static_cast<int>(nIndex) >= c->count())
        return CB_ERR;
    // Saved first because removing the current entry, or setting index -1, makes Qt change the
    // edit text; it is put back below.
    const QString shown = c->isEditable() ? c->currentText() : QString();
    const bool wasSelected = c->currentIndex() == static_cast<int>(nIndex);
    c->removeItem(static_cast<int>(nIndex));
    // As the original: deleting the selected entry leaves no selection, and nothing else moves it.
    if (wasSelected)
        c->setCurrentIndex(-1);
    if (c->isEditable())
        c->setEditText(shown);
    return c->count();
}

void CComboBox::ResetContent() {
    if (ComboBoxWidget* c = ComboOf(*this)) {
        c->clear();
        if (c->isEditable())
            c->setEditText(QString());
    }
}

int CComboBox::GetCount() const {
    ComboBoxWidget* c = ComboOf(*this);
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
    ComboBoxWidget* c = ComboOf(*this);
    return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect) {
    ComboBoxWidget* c = ComboOf(*this);
    if (!c)
        return CB_ERR;
    if (nSelect < 0 || nSelect >= c->count()) {
        // An index out of range, -1 among them, clears the selection and the edit text; the result
        // is CB_ERR even when clearing was the purpose.
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
        return CB_ERR;
    }
    c->setCurrentIndex(nSelect);
    return nSelect;
}

int CComboBox::GetLBText(int nIndex, CString& text) const {
    ComboBoxWidget* c = ComboOf(*this);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return CB_ERR;
    text = CString(c->itemText(nIndex).toUtf8().toStdString());
    return text.GetLength();
}

int CComboBox::FindStringExact(int nStartAfter, LPCTSTR text) const {
    ComboBoxWidget* c = ComboOf(*this);
    if (!c || c->count() == 0)
        return CB_ERR;
    const QString wanted = QString::fromUtf8(text ? text : "");
    const int n = c->count();
    // With 3 entries and nStartAfter 1 the order is 2, 0, 1, so the start entry itself is tried
    // last. nStartAfter 2 gives first = 3, which the modulo wraps to 0.
    const int first = nStartAfter >= 0 && nStartAfter < n ? nStartAfter + 1 : 0;
    for (int step = 0; step < n; ++step) {
        const int i = (first + step) % n;
        if (c->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return CB_ERR;
}
