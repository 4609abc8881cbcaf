#pragma once
// Internal: the Qt widget behind a combo box. A CBS_DROPDOWN box has an edit field whose text the
// list never takes in; a CBS_SORT list keeps its entries in the original list's text order.
#include "platform/WinUser.h"

#include <QComboBox>

namespace qv::window {

class ComboBoxWidget : public QComboBox {
public:
    ComboBoxWidget(DWORD style, QWidget* parent);

    // Adds the text (at its sorted place with CBS_SORT, else at the end); returns its index.
    int AddString(const QString& text);
    bool Sorted() const { return m_sorted; }

    // The order of a sorted list: without regard to case, and punctuation before digits before
    // letters, as the original's text comparison ("[Auto]" before "10.0.0.7"). < 0, 0 or > 0.
    static int Collate(const QString& a, const QString& b);

private:
    bool m_sorted;
};

} // namespace qv::window
