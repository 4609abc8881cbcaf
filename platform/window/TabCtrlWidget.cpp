/*
 * Lays out and paints a strip of tabs above a framed area and turns the operator's input into
 * selection requests. TabRows holds the texts and the current index and works out the layout
 * afresh on each call, so painting, hit tests and height agree without a cache. A click or arrow
 * key passes through Ask and a zero timer to RequestSelection, which consults the parent before
 * SetCurSel. A change of texts or width must be followed by resizeEvent, which gives the strip the
 * height its rows need.
 */
#include "platform/window/TabCtrlWidget.h"

#include "platform/window/ControlWidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace qv::window {

// The tabs, laid out in rows. The selection changes only through the owner's request.
class TabRows : public QWidget {
public:
    explicit TabRows(TabCtrlWidget* owner) : QWidget(owner), m_owner(owner) {
        setFocusPolicy(Qt::StrongFocus);
    }

    std::vector<QString> m_texts;
    // Index into m_texts; -1 just while there are no tabs, since the first insertion selects tab
    // 0.
    int m_current = -1;

    int RowHeight() const { return fontMetrics().height() + 8; }

    // Rows of tab indexes for the width, first row on top; the selected tab's row last.
    std::vector<std::vector<int>> Rows(int width) const {
        std::vector<std::vector<int>> rows(1);
        int used = 0;
        for (int i = 0; i < static_cast<int>(m_texts.size()); ++i) {
            const int w = NaturalWidth(i);
            // A row takes at least one tab, so a tab wider than the control gets a row to itself
            // and no row before it stays empty. Three tabs of 60 in a width of 130 give rows {0,
            // 1} and {2}.
            if (!rows.back().empty() && used + w > width) {
                rows.emplace_back();
                used = 0;
            }
            rows.back().push_back(i);
            used += w;
        }
        // The last row is left out because it is already in place. Otherwise rotation moves the
        // selected row to the end and keeps the order of the rest: A B C with the selection in A
        // becomes B C A.
        for (size_t r = 0; r + 1 < rows.size(); ++r)
            if (std::find(rows[r].begin(), rows[r].end(), m_current) != rows[r].end()) {
                std::rotate(rows.begin() + static_cast<long>(r), rows.begin() + static_cast<long>(r) + 1,
                            rows.end());
                break;
            }
        return rows;
    }

    int HeightFor(int width) const {
        return m_texts.empty() ? RowHeight() : static_cast<int>(Rows(width).size()) * RowHeight();
    }

    QRect TabRect(int index) const {
        const auto rows = Rows(width());
        for (size_t r = 0; r < rows.size(); ++r) {
            int natural = 0;
            for (int i : rows[r])
                natural += NaturalWidth(i);
            // A row of several rows is stretched to the full width; a single row keeps its tabs.
            const int extra = rows.size() > 1 ? width() - natural : 0;
            int x = 0;
            for (size_t k = 0; k < rows[r].size(); ++k) {
                const int i = rows[r][k];
                // Differences of running totals spread the rounding so that the shares add up to
                // extra exactly: 10 pixels over three tabs give 3, 3 and 4. For a lone tab wider
                // than the control, extra is negative and the tab shrinks to the width.
                const int share = extra * static_cast<int>(k + 1) / static_cast<int>(rows[r].size()) -
                                  extra * static_cast<int>(k) / static_cast<int>(rows[r].size());
                const int w = NaturalWidth(i) + share;
                if (i == index)
                    return QRect(x, static_cast<int>(r) * RowHeight(), w, RowHeight());
                x += w;
            }
        }
        // An unknown index gives an empty rectangle, which contains no point.
        return {};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int i = 0; i < static_cast<int>(m_texts.size()); ++i) {
            if (i == m_current)
                continue;
            Paint(p, i);
        }
        if (m_current >= 0)
            Paint(p, m_current); // the selected tab overlaps its neighbours
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        for (int i = 0; i < static_cast<int>(m_texts.size()); ++i)
            if (TabRect(i).contains(e->position().toPoint()))
                Ask(i);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int step = e->key() == Qt::Key_Left ? -1 : e->key() == Qt::Key_Right ? 1 : 0;
        const int next = m_current + step;
        // At either end the key is left unhandled, so Qt can offer it to the parent widget.
        if (step == 0 || next < 0 || next >= static_cast<int>(m_texts.size())) {
            e->ignore();
            return;
        }
        Ask(next);
    }
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    int NaturalWidth(int index) const {
        return fontMetrics().horizontalAdvance(m_texts[static_cast<size_t>(index)]) + 16;
    }

    void Paint(QPainter& p, int i) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.shape = QTabBar::RoundedNorth;
        tab.text = m_texts[static_cast<size_t>(i)];
        tab.rect = TabRect(i);
        tab.position = QStyleOptionTab::Middle;
        tab.state &= ~QStyle::State_HasFocus;
        // The selected tab keeps its full height; the others start two pixels lower.
        if (i == m_current)
            tab.state |= QStyle::State_Selected;
        else
            tab.rect.adjust(0, 2, 0, 0);
        style()->drawControl(QStyle::CE_TabBarTab, &tab, &p, this);
        if (i == m_current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = tab.rect.adjusted(4, 4, -4, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }

    void Ask(int index) {
        if (index < 0 || index == m_current)
            return;
        QPointer<TabCtrlWidget> owner(m_owner);
        // The owner is the timer's context object, so the request lapses if the owner is deleted
        // first. RequestSelection checks the index again, as tabs and selection may have changed
        // by then.
        QTimer::singleShot(0, owner, [owner, index] {
            if (owner)
                owner->RequestSelection(index);
        });
    }

    TabCtrlWidget* m_owner;
};

TabCtrlWidget::TabCtrlWidget(QWidget* parent) : QWidget(parent), m_rows(new TabRows(this)) {
    setFocusProxy(m_rows);
}

int TabCtrlWidget::InsertItem(int index, const QString& text) {
    const int n = Count();
    // An index out of range appends: with three tabs, both -1 and 7 insert at 3.
    const int at = index < 0 || index > n ? n : index;
    m_rows->m_texts.insert(m_rows->m_texts.begin() + at, text);
    // The first tab becomes current without a notification. Later insertions at or before the
    // current tab shift the index so that the same tab stays selected: current 1 becomes 2 after
    // an insertion at 0.
    if (m_rows->m_current < 0)
        m_rows->m_current = 0;
    else if (at <= m_rows->m_current && n > 0)
        ++m_rows->m_current;
    // The handler does not read its event, so null will do. The new tab may have opened another
    // row.
    resizeEvent(nullptr);
    return at;
}

int TabCtrlWidget::Count() const {
    return static_cast<int>(m_rows->m_texts.size());
}

int TabCtrlWidget::CurSel() const {
    return m_rows->m_current;
}

int TabCtrlWidget::SetCurSel(int index) {
    const int previous = m_rows->m_current;
    if (index >= 0 && index < Count()) {
        m_rows->m_current = index;
        resizeEvent(nullptr);
        m_rows->update();
        update();
    }
    return previous;
}

QString TabCtrlWidget::ItemText(int index) const {
    return index >= 0 && index < Count() ? m_rows->m_texts[static_cast<size_t>(index)] : QString();
}

int TabCtrlWidget::RowsHeight(int width) const {
    return m_rows->HeightFor(width);
}

QRect TabCtrlWidget::DisplayRect() const {
    const int top = RowsHeight(width());
    // A control of 200 by 150 with rows 20 high gives x 2, y 22, width 196 and height 126.
    return QRect(kFrame, top + kFrame, width() - 2 * kFrame, height() - top - 2 * kFrame);
}

QRect TabCtrlWidget::TabRect(int index) const {
    return m_rows->TabRect(index).translated(m_rows->pos());
}

void TabCtrlWidget::RequestSelection(int index) {
    if (index < 0 || index >= Count() || index == CurSel())
        return;
    // The parent may delete this control while it handles the notification, so self is tested
    // before a member is touched. A nonzero answer keeps the old selection.
    QPointer<TabCtrlWidget> self(this);
    if (NotifyParentOf(this, TCN_SELCHANGING) != 0 || !self)
        return;
    SetCurSel(index);
    NotifyParentOf(this, TCN_SELCHANGE);
}

void TabCtrlWidget::resizeEvent(QResizeEvent*) {
    m_rows->setGeometry(0, 0, width(), RowsHeight(width()));
}

void TabCtrlWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const int top = RowsHeight(width());
    // The frame begins one pixel inside the strip, so that its top edge meets the tabs.
    frame.rect = QRect(0, top - 1, width(), height() - top + 1);
    frame.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}

} // namespace qv::window
