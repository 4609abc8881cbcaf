#pragma once
// Internal: the Qt widget behind a tab control: rows of tabs over a framed display area. Tabs
// that do not fit one row wrap into more, each row stretched to the full width, and the row of
// the selected tab lies next to the display area, as the original's multi-line property sheet
// tabs. A click on a tab (or Left and Right on the focused row) asks the dialog first with
// TCN_SELCHANGING, which may keep the selection, then selects and sends TCN_SELCHANGE. The
// question is asked after the mouse event has been handled, so the dialog may show a modal box.
#include "platform/WinUser.h"

#include <QWidget>

namespace qv::window {

class TabRows;

class TabCtrlWidget : public QWidget {
public:
    explicit TabCtrlWidget(QWidget* parent);

    int InsertItem(int index, const QString& text);
    int Count() const;
    int CurSel() const;
    // Selects without notifications; returns the previous selection (-1 when none).
    int SetCurSel(int index);
    QString ItemText(int index) const;
    // Height of the rows of tabs for a control of that width, and the width of the frame.
    int RowsHeight(int width) const;
    static constexpr int kFrame = 2;
    // The display area inside the frame, in this widget's coordinates.
    QRect DisplayRect() const;
    // The place of a tab, in this widget's coordinates (for tests and the operator's clicks).
    QRect TabRect(int index) const;
    // The operator's request for a tab: TCN_SELCHANGING, then the change and TCN_SELCHANGE.
    void RequestSelection(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TabRows* m_rows;
};

} // namespace qv::window
