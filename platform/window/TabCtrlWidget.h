#pragma once
// Internal: the Qt widget behind a tab control: a row of tabs over a framed display area. A click
// on a tab (or Left and Right on the focused row) asks the dialog first with TCN_SELCHANGING,
// which may keep the selection, then selects and sends TCN_SELCHANGE. The question is asked after
// the mouse event has been handled, so the dialog may show a modal box in its answer.
#include "platform/WinUser.h"

#include <QWidget>

class QTabBar;

namespace qv::window {

class TabCtrlWidget : public QWidget {
public:
    explicit TabCtrlWidget(QWidget* parent);

    int InsertItem(int index, const QString& text);
    int Count() const;
    int CurSel() const;
    // Selects without notifications; returns the previous selection (-1 when none).
    int SetCurSel(int index);
    QString ItemText(int index) const;
    // The display area inside the frame, in this widget's coordinates.
    QRect DisplayRect() const;
    // Height of the row of tabs and width of the frame, in pixels.
    int RowHeight() const;
    static constexpr int kFrame = 2;
    // The operator's request for a tab: TCN_SELCHANGING, then the change and TCN_SELCHANGE.
    void RequestSelection(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* m_bar;
};

} // namespace qv::window
