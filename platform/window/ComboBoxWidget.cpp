#include "platform/window/ComboBoxWidget.h"

#include "platform/window/ControlWidgets.h"

#include <QLineEdit>

namespace qv::window {
namespace {

int CharClass(QChar c) {
    if (c.isLetter())
        return 2;
    if (c.isDigit())
        return 1;
    return 0;
}

} // namespace

ComboBoxWidget::ComboBoxWidget(DWORD style, QWidget* parent)
    : QComboBox(parent), m_sorted((style & CBS_SORT) != 0) {
    const DWORD type = style & 0x3;
    setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
    // Return in the edit field must not add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // Only what the operator chooses is a selection change; the program's own SetCurSel is not.
    connect(this, &QComboBox::activated, this, [this] { NotifyParent(this, CBN_SELCHANGE); });
    if (QLineEdit* edit = lineEdit())
        connect(edit, &QLineEdit::textEdited, this, [this] { NotifyParent(this, CBN_EDITCHANGE); });
}

int ComboBoxWidget::AddString(const QString& text) {
    int at = count();
    if (m_sorted) {
        at = 0;
        while (at < count() && Collate(itemText(at), text) <= 0)
            ++at;
    }
    // Inserting must not change the edit field's text or the selection the operator sees.
    const QString shown = isEditable() ? currentText() : QString();
    const bool hadNone = currentIndex() < 0;
    insertItem(at, text);
    if (hadNone && currentIndex() >= 0)
        setCurrentIndex(-1);
    if (isEditable())
        setEditText(shown);
    return at;
}

int ComboBoxWidget::Collate(const QString& a, const QString& b) {
    const int n = static_cast<int>(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        const QChar x = a[i].toLower(), y = b[i].toLower();
        if (x == y)
            continue;
        const int cx = CharClass(x), cy = CharClass(y);
        if (cx != cy)
            return cx < cy ? -1 : 1;
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace qv::window
