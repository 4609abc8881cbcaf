#include "platform/window/DesktopHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace qv::window {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Asks the window manager to keep the mapped window above the others. The state Qt puts on the
// window before it is mapped is not always kept (under openbox it was lost after another window
// of the program had been minimized and hidden); a request on the mapped window is.
void RequestAbove(const QWindow& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return; // no X server: the stay-on-top flag is all there is
    static const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    static const xcb_atom_t above = Atom(c, "_NET_WM_STATE_ABOVE");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || state == XCB_ATOM_NONE || above == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window.winId());
    event.type = state;
    event.data.data32[0] = 1; // add
    event.data.data32[1] = above;
    event.data.data32[3] = 1; // from an application
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// Watches the native window: repaints the whole widget when the window system resizes or
// exposes it, and asks again for "above" each time a stay-on-top window is mapped.
class WindowSystemEvents : public QObject {
public:
    WindowSystemEvents(QWidget* widget, QWindow* native)
        : QObject(native), m_widget(widget), m_native(native) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_widget && (event->type() == QEvent::Resize || event->type() == QEvent::Expose)) {
            m_widget->update();
            const bool exposed = m_native->isExposed();
            if (exposed && !m_exposed && m_native->flags().testFlag(Qt::WindowStaysOnTopHint))
                RequestAbove(*m_native);
            m_exposed = exposed;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_widget;
    QWindow* m_native;
    bool m_exposed = false;
};

} // namespace

Qt::WindowFlags DesktopWindowFlags(DWORD style, DWORD exStyle, bool owned) {
    Qt::WindowFlags f =
        (owned && !(exStyle & WS_EX_APPWINDOW) ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION)
        f |= Qt::WindowTitleHint;
    else
        f |= Qt::FramelessWindowHint;
    if (style & WS_SYSMENU)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX)
        f |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX)
        f |= Qt::WindowMaximizeButtonHint;
    if ((style & DS_SYSMODAL) || (exStyle & WS_EX_TOPMOST))
        f |= Qt::WindowStaysOnTopHint;
    return f;
}

void AttachDesktopWindow(QWidget* window, QWidget* owner, DWORD exStyle) {
    QWindow* native = window->windowHandle();
    if (!native)
        return;
    native->installEventFilter(new WindowSystemEvents(window, native));
    if (owner && !(exStyle & WS_EX_APPWINDOW) && owner->window()->windowHandle())
        native->setTransientParent(owner->window()->windowHandle());
}

} // namespace qv::window
