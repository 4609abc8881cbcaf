// CWnd: window and client rectangles in pixels. A window rectangle includes the frame, in
// screen coordinates; a client rectangle starts at (0, 0). Controls sit in their dialog's client
// area.
#include "platform/window/CWnd.h"

#include "platform/window/WindowTable.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

using namespace qv::window;

namespace {

// The screen position of a window's client (0, 0). A control adds its position to its parent's
// origin, recursively: a dialog client at (100, 130) with a control at (10, 20) gives (110, 150).
// A top-level window uses geometry(), which leaves out the frame.
QPoint ClientOrigin(const WindowRecord& r) {
    if (!r.widget)
        return {};
    if (!r.child)
        return r.widget->geometry().topLeft();
    const WindowRecord* parent = FindWindow(r.parent);
    return (parent ? ClientOrigin(*parent) : QPoint()) + r.widget->pos();
}

// A control's rectangle is its whole widget moved to screen coordinates; only top-level windows
// have a frame to include.
QRect WindowRectOf(const WindowRecord& r) {
    if (!r.widget)
        return {};
    if (!r.child)
        return r.widget->frameGeometry();
    return {ClientOrigin(r), r.widget->size()};
}

CRect ToRect(const QRect& q) {
    // Built from width and height because QRect's right() and bottom() name the last pixel inside,
    // while a RECT's edges lie one past it: left 10 with width 100 gives right 110, not 109.
    return CRect(q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
}

// The 800 by 600 rectangle stands in when Qt reports no screen at all.
QRect WorkArea(const QWidget* w) {
    const QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// Places the window rectangle (x, y, width, height): controls relative to the dialog's client
// area, top-level windows in screen coordinates with their frame.
void Place(WindowRecord& r, int x, int y, int width, int height) {
    QWidget* w = r.widget;
    const QSize before = w->size();
    if (r.child) {
        w->setGeometry(x, y, std::max(0, width), std::max(0, height));
    } else {
        const QRect frame = w->frameGeometry();
        const QRect client = w->geometry();
        // Frame margins, taken from the current geometry. With a frame at (100, 100) of 500 by 400
        // and a client at (104, 130) of 492 by 366, they are 4, 30, 4 and 4, so placing (0, 0,
        // 300, 200) yields a client of 292 by 166 at (4, 30).
        const int ml = client.left() - frame.left(), mt = client.top() - frame.top();
        const int mr = frame.right() - client.right(), mb = frame.bottom() - client.bottom();
        const QSize size(std::max(0, width - ml - mr), std::max(0, height - mt - mb));
        // A window without a sizing border is pinned to its size. The new fixed size must be set
        // before setGeometry, which would otherwise be held to the old one.
        if (!(r.style & WS_THICKFRAME))
            w->setFixedSize(size);
        w->setGeometry(QRect(QPoint(x + ml, y + mt), size));
    }
    // A pure move sends no WM_SIZE. The size is read back from the widget, since Qt may have
    // limited the one asked for. The message goes last because its handler may move or destroy the
    // window.
    if (w->size() != before && !w->isMinimized())
        SendMessage(r.hwnd, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(w->width()), static_cast<WORD>(w->height())));
}

} // namespace

void CWnd::GetWindowRect(LPRECT rect) const {
    WindowRecord* r = Record();
    *rect = r ? ToRect(WindowRectOf(*r)) : CRect();
}

void CWnd::GetClientRect(LPRECT rect) const {
    QWidget* w = WidgetOf(m_hWnd);
    *rect = w ? CRect(0, 0, w->width(), w->height()) : CRect();
}

// Subtracts the client origin; without a window the point stays as it is. ClientToScreen is the
// exact inverse.
void CWnd::ScreenToClient(LPPOINT point) const {
    WindowRecord* r = Record();
    const QPoint o = r ? ClientOrigin(*r) : QPoint();
    point->x -= o.x();
    point->y -= o.y();
}

void CWnd::ScreenToClient(LPRECT rect) const {
    WindowRecord* r = Record();
    const QPoint o = r ? ClientOrigin(*r) : QPoint();
    static_cast<CRect*>(rect)->OffsetRect(-o.x(), -o.y());
}

void CWnd::ClientToScreen(LPPOINT point) const {
    WindowRecord* r = Record();
    const QPoint o = r ? ClientOrigin(*r) : QPoint();
    point->x += o.x();
    point->y += o.y();
}

void CWnd::ClientToScreen(LPRECT rect) const {
    WindowRecord* r = Record();
    const QPoint o = r ? ClientOrigin(*r) : QPoint();
    static_cast<CRect*>(rect)->OffsetRect(o.x(), o.y());
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    WindowRecord* r = Record();
    if (!r || !r->widget)
        return;
    Place(*r, x, y, nWidth, nHeight);
    if (bRepaint && r->widget)
        r->widget->update();
}

void CWnd::MoveWindow(LPCRECT rect, BOOL bRepaint) {
    // Turns edges into a size: (10, 20, 110, 70) becomes 100 by 50 at (10, 20).
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    WindowRecord* r = Record();
    if (!r || !r->widget)
        return FALSE;
    // Guards against handlers that run during the call: the pointer turns null if one of them
    // deletes the widget.
    QPointer<QWidget> w = r->widget;
    CRect now;
    GetWindowRect(now);
    if (r->child) {
        // GetWindowRect answers in screen coordinates, but Place expects a control's position in
        // its parent's client area. With the parent's origin at (100, 130), a control at (110,
        // 150) on screen becomes (10, 20).
        if (const WindowRecord* parent = FindWindow(r->parent))
            now.OffsetRect(-ClientOrigin(*parent).x(), -ClientOrigin(*parent).y());
    }
    const int nx = (nFlags & SWP_NOMOVE) ? now.left : x;
    const int ny = (nFlags & SWP_NOMOVE) ? now.top : y;
    const int ncx = (nFlags & SWP_NOSIZE) ? now.Width() : cx;
    const int ncy = (nFlags & SWP_NOSIZE) ? now.Height() : cy;
    // With both SWP_NOMOVE and SWP_NOSIZE the rectangle equals the current one, so a call that
    // only changes order or visibility leaves the geometry alone.
    if (CRect(nx, ny, nx + ncx, ny + ncy) != now)
        Place(*r, nx, ny, ncx, ncy);
    // Place may have run a WM_SIZE handler that destroyed the window, so the record is looked up
    // afresh before further use.
    if (!w || !(r = Record()))
        return TRUE;
    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter) {
        const HWND after = pWndInsertAfter->m_hWnd;
        if (!r->child && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) {
            const bool topmost = after == HWND_TOPMOST;
            // The flag is changed only when it differs, because changing it hides the window and
            // makes Qt set up its native window again. Visibility and geometry are saved first and
            // put back afterwards.
            if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topmost) {
                const bool visible = w->isVisible();
                const QRect g = w->geometry();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, topmost); // hides the window
                w->winId();
                w->setGeometry(g);
                if (visible)
                    w->show();
            }
        } else if (after == HWND_BOTTOM) {
            w->lower();
        } else {
            w->raise();
        }
    }
    // Shows or hides without WM_SHOWWINDOW, as the original.
    if (nFlags & SWP_SHOWWINDOW) {
        w->setVisible(true);
        // Only top-level windows are activated; showing a control leaves activation as it was.
        if (!r->child && !(nFlags & SWP_NOACTIVATE))
            w->activateWindow();
    } else if (nFlags & SWP_HIDEWINDOW) {
        w->setVisible(false);
    }
    return TRUE;
}

// Centres over the owner (or the given window) when it is visible and not minimized, else on
// the screen's work area; controls centre in their dialog. The window stays inside the work area.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    WindowRecord* r = Record();
    if (!r || !r->widget)
        return;
    CRect me;
    GetWindowRect(me);
    QRect area;
    if (r->child) {
        const WindowRecord* parent = FindWindow(r->parent);
        // The area starts at (0, 0) because MoveWindow takes a control's position in client
        // coordinates: a 100 by 50 control in a 400 by 300 dialog lands at (150, 125).
        area = parent && parent->widget ? QRect(QPoint(), parent->widget->size()) : QRect();
        MoveWindow(area.left() + (area.width() - me.Width()) / 2,
                   area.top() + (area.height() - me.Height()) / 2, me.Width(), me.Height());
        return;
    }
    // For a top-level window the record's parent field holds the owner, which the caller's window
    // overrides.
    const WindowRecord* owner = FindWindow(pAlternateOwner ? pAlternateOwner->m_hWnd : r->parent);
    const QRect work = WorkArea(r->widget);
    if (owner && owner->widget && owner->widget->isVisible() && !owner->widget->isMinimized())
        area = WindowRectOf(*owner);
    else
        area = work;
    int left = area.left() + area.width() / 2 - me.Width() / 2;
    int top = area.top() + area.height() / 2 - me.Height() / 2;
    // The upper limit is applied first and the work area's origin last. For a 400 wide window on a
    // work area 1920 wide, a centred left of 1600 is pulled back to 1520. A window 2000 wide gets
    // the limit -80, which is then raised to 0, so an oversized window keeps its top left corner
    // in view.
    left = std::max(work.left(), std::min(left, work.left() + work.width() - me.Width()));
    top = std::max(work.top(), std::min(top, work.top() + work.height() - me.Height()));
    MoveWindow(left, top, me.Width(), me.Height());
}
