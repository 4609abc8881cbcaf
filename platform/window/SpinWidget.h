#pragma once
// Internal: the Qt widget behind an up-down (spin) control: two arrow buttons that step a position
// within a range, optionally wrapping at its ends, and with UDS_SETBUDDYINT write the position
// into a buddy window as plain decimal text (read back from it before each step). With
// UDS_ARROWKEYS the buddy's Up and Down keys step it too. It acts as disabled while its buddy is.
#include "platform/WinUser.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace qv::window {

class SpinWidget : public QWidget {
public:
    SpinWidget(DWORD style, QWidget* parent);

    void SetBuddy(HWND buddy);
    HWND Buddy() const { return m_buddy; }
    void SetRange(int lower, int upper);
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    // The position, clamped into the range, shown in the buddy; returns the previous position.
    int SetPos(int pos);
    // The position; with UDS_SETBUDDYINT the buddy's number when it holds one.
    int Pos() const;
    // One step as the operator's arrow gives it: up (+1) or down (-1), wrapping with UDS_WRAP.
    void Step(int direction);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowInBuddy();
    void FollowBuddyState();
    QWidget* BuddyWidget() const;

    DWORD m_style;
    HWND m_buddy = 0;
    QPointer<QWidget> m_buddyWidget;
    int m_lower = 0, m_upper = 100, m_pos = 0;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace qv::window
