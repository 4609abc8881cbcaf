#include "platform/window/TabCtrlWidget.h"

#include "platform/window/ControlWidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTimer>

namespace qv::window {
namespace {

// The row of tabs: the selection changes only through the owner's request, never on its own.
class TabRow : public QTabBar {
public:
    TabRow(TabCtrlWidget* owner) : QTabBar(owner), m_owner(owner) {
        setDrawBase(false);
        setExpanding(false);
        setUsesScrollButtons(false);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        Ask(tabAt(e->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
    void keyPressEvent(QKeyEvent* e) override {
        const int step = e->key() == Qt::Key_Left ? -1 : e->key() == Qt::Key_Right ? 1 : 0;
        if (step == 0) {
            e->ignore();
            return;
        }
        const int next = currentIndex() + step;
        if (next >= 0 && next < count())
            Ask(next);
    }

private:
    void Ask(int index) {
        if (index < 0 || index == currentIndex())
            return;
        QPointer<TabCtrlWidget> owner(m_owner);
        QTimer::singleShot(0, owner, [owner, index] {
            if (owner)
                owner->RequestSelection(index);
        });
    }

    TabCtrlWidget* m_owner;
};

} // namespace

TabCtrlWidget::TabCtrlWidget(QWidget* parent) : QWidget(parent), m_bar(new TabRow(this)) {
    setFocusProxy(m_bar);
}

int TabCtrlWidget::InsertItem(int index, const QString& text) {
    const QSignalBlocker quiet(m_bar);
    const int at = m_bar->insertTab(index < 0 ? m_bar->count() : index, text);
    resizeEvent(nullptr);
    return at;
}

int TabCtrlWidget::Count() const {
    return m_bar->count();
}

int TabCtrlWidget::CurSel() const {
    return m_bar->currentIndex();
}

int TabCtrlWidget::SetCurSel(int index) {
    const int previous = m_bar->currentIndex();
    if (index >= 0 && index < m_bar->count()) {
        const QSignalBlocker quiet(m_bar);
        m_bar->setCurrentIndex(index);
    }
    return previous;
}

QString TabCtrlWidget::ItemText(int index) const {
    return m_bar->tabText(index);
}

int TabCtrlWidget::RowHeight() const {
    return m_bar->sizeHint().height();
}

QRect TabCtrlWidget::DisplayRect() const {
    return QRect(kFrame, RowHeight() + kFrame, width() - 2 * kFrame, height() - RowHeight() - 2 * kFrame);
}

void TabCtrlWidget::RequestSelection(int index) {
    if (index < 0 || index >= m_bar->count() || index == m_bar->currentIndex())
        return;
    QPointer<TabCtrlWidget> self(this);
    if (NotifyParentOf(this, TCN_SELCHANGING) != 0 || !self)
        return;
    SetCurSel(index);
    NotifyParentOf(this, TCN_SELCHANGE);
}

void TabCtrlWidget::resizeEvent(QResizeEvent*) {
    m_bar->setGeometry(0, 0, width(), RowHeight());
}

void TabCtrlWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, RowHeight() - 1, width(), height() - RowHeight() + 1);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = m_bar->sizeHint();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}

} // namespace qv::window
