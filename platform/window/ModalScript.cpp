/*
 * Feeds queued test actions to modal dialogs, one action per dialog. StartModalScript takes the
 * action off the queue at once but runs it from a zero timer, so nothing happens until an event
 * loop turns. The action then drives the box through PressButton, PressKey and PressCloseBox,
 * which find the Qt widgets by window handle. The queue has no lock, so its callers must share one
 * thread.
 */
#include "platform/window/ModalScript.h"

#include "platform/window/CDialog.h"
#include "platform/window/MessagePump.h"
#include "platform/window/WindowTable.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>
#include <deque>

namespace qv::window {
namespace {

constexpr int kScriptedDialogTimeoutMs = 10000;

std::deque<ModalAction>& queue() {
    static std::deque<ModalAction> q;
    return q;
}

// Letters and digits pass through unchanged because Qt gives them the same values: 'A' is 0x41 in
// both. 0 stands for a key outside the table; PressKey still sends that event, without text.
int QtKeyOf(UINT vk) {
    switch (vk) {
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    default:
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
            return static_cast<int>(vk);
        return 0;
    }
}

} // namespace

void ScriptNextModal(ModalAction action) {
    queue().push_back(std::move(action));
}
void ClearModalScripts() {
    queue().clear();
}
int PendingModalScripts() {
    return static_cast<int>(queue().size());
}

void PressButton(CWnd& dialog, int id) {
    WindowRecord* c = FindChild(dialog.m_hWnd, static_cast<UINT>(id));
    if (auto* b = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr; b && b->isVisible())
        b->click(); // does nothing on a disabled button, as a real click
}

void PressKey(CWnd& window, UINT vk, UINT held) {
    QWidget* w = WidgetOf(window.m_hWnd);
    if (!w)
        return;
    // focusWidget() remembers the window's focused child even while the window is inactive;
    // without one the window itself gets the key.
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    Qt::KeyboardModifiers modifiers;
    if (held & kShiftHeld)
        modifiers |= Qt::ShiftModifier;
    if (held & kCtrlHeld)
        modifiers |= Qt::ControlModifier;
    // Shift+Tab comes as its own key, as from a keyboard.
    const int key = vk == VK_TAB && (held & kShiftHeld) ? Qt::Key_Backtab : QtKeyOf(vk);
    QString text;
    if (vk == VK_RETURN)
        text = QStringLiteral("\r");
    else if (vk == VK_ESCAPE)
        text = QStringLiteral("\x1b");
    else if (vk == VK_SPACE || (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        text = QChar(static_cast<char16_t>(vk));
    // The press may close the dialog and delete the target; the pointer then turns null and no
    // release is sent.
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(guard, &release);
    }
}

void PressCloseBox(CWnd& window) {
    if (QWidget* w = WidgetOf(window.m_hWnd))
        w->close();
}

void StartModalScript(CDialog& dialog) {
    if (queue().empty())
        return;
    // Taken out before it runs, so a modal box opened by the action gets the next queued one.
    ModalAction action = std::move(queue().front());
    queue().pop_front();
    // The timers keep the handle, not the dialog, which may be gone when they fire; handles are
    // never reused, so a stale one cannot name a newer dialog.
    const HWND hwnd = dialog.m_hWnd;
    QTimer::singleShot(0, [hwnd, action = std::move(action)] {
        // Let the window system activate the new window first, as a person would see it.
        PumpMessagesUntil(
            [hwnd] {
                // A vanished window ends the wait too. After 500 ms without activation the action
                // runs anyway.
                QWidget* w = WidgetOf(hwnd);
                return !w || w->isActiveWindow();
            },
            500);
        auto* box = dynamic_cast<CDialog*>(CWnd::FromHandle(hwnd));
        if (!box)
            return;
        action(*box);
        QTimer::singleShot(kScriptedDialogTimeoutMs, [hwnd] {
            if (auto* open = dynamic_cast<CDialog*>(CWnd::FromHandle(hwnd))) {
                std::fprintf(stderr, "modal dialog %u left open by its test script; ending it with -1\n",
                             open->GetTemplateID());
                open->EndDialog(-1);
            }
        });
    });
}

} // namespace qv::window
