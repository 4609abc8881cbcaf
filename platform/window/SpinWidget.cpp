/*
 * Turns clicks on the arrows and keys pressed in the buddy into Step, which takes the position
 * from Pos, moves it by one within the range and writes it back. With UDS_SETBUDDYINT a number
 * typed into the buddy outranks m_pos, which then serves as the fallback for text that is no
 * number. The buddy is held twice: as a handle for its text, and as a QPointer for its events and
 * enabled state, which turns null when that widget is deleted.
 */
#include "platform/window/SpinWidget.h"

#include "platform/window/ControlWidgets.h"
#include "platform/window/WindowTable.h"

#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>

namespace qv::window {
namespace {

// The number a buddy's text holds: optional blanks and sign, then digits only.
bool ParseInt(const QString& text, int* value) {
    // *value stays untouched on failure, so for "12a", an empty text or a number beyond int the
    // caller keeps its fallback.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        *value = v;
    return ok;
}

} // namespace

SpinWidget::SpinWidget(DWORD style, QWidget* parent)
    : QWidget(parent), m_style(style), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    for (auto [button, arrow, step] :
         {std::tuple{m_up, Qt::UpArrow, 1}, std::tuple{m_down, Qt::DownArrow, -1}}) {
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, step = step] { Step(step); });
    }
}

void SpinWidget::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    m_down->setGeometry(0, half, width(), height() - half);
}

QWidget* SpinWidget::BuddyWidget() const {
    return m_buddyWidget.data();
}

void SpinWidget::SetBuddy(HWND buddy) {
    if (QWidget* old = BuddyWidget())
        old->removeEventFilter(this);
    m_buddy = buddy;
    m_buddyWidget = WidgetOf(buddy);
    if (QWidget* w = BuddyWidget())
        w->installEventFilter(this);
    FollowBuddyState();
}

void SpinWidget::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    // std::clamp needs its bounds in order, hence min and max for an upside-down range. The
    // buddy's text is not rewritten here.
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
}

int SpinWidget::SetPos(int pos) {
    const int previous = Pos();
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    ShowInBuddy();
    return previous;
}

int SpinWidget::Pos() const {
    int v = m_pos;
    if ((m_style & UDS_SETBUDDYINT) && m_buddy)
        if (WindowRecord* r = FindWindow(m_buddy); r && ParseInt(ControlText(*r), &v))
            return v;
    return m_pos;
}

void SpinWidget::Step(int direction) {
    if (!isEnabled() || (BuddyWidget() && !BuddyWidget()->isEnabled()))
        return;
    const int low = std::min(m_lower, m_upper), high = std::max(m_lower, m_upper);
    // A range given upside down steps the other way, as the original.
    const int delta = m_lower <= m_upper ? direction : -direction;
    // With range 0 to 100 and "250" in the buddy, the start is clamped to 100; a step up gives
    // 101, which becomes 0 with UDS_WRAP and 100 without.
    int next = std::clamp(Pos(), low, high) + delta;
    if (next > high)
        next = (m_style & UDS_WRAP) ? low : high;
    else if (next < low)
        next = (m_style & UDS_WRAP) ? high : low;
    m_pos = next;
    ShowInBuddy();
}

void SpinWidget::ShowInBuddy() {
    if (!(m_style & UDS_SETBUDDYINT) || !m_buddy)
        return;
    if (WindowRecord* r = FindWindow(m_buddy)) {
        const QString text = QString::number(m_pos);
        // Texts are compared, not numbers: "007" at position 7 is rewritten as "7".
        if (ControlText(*r) != text)
            SetControlText(*r, text);
    }
}

void SpinWidget::FollowBuddyState() {
    const bool usable = !BuddyWidget() || BuddyWidget()->isEnabled();
    m_up->setEnabled(usable);
    m_down->setEnabled(usable);
}

bool SpinWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BuddyWidget()) {
        if (event->type() == QEvent::EnabledChange)
            FollowBuddyState();
        if (event->type() == QEvent::KeyPress && (m_style & UDS_ARROWKEYS)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                Step(key == Qt::Key_Up ? 1 : -1);
                // Consumes the key, so the buddy does not act on it as well.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qv::window
