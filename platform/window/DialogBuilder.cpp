#include "platform/window/DialogBuilder.h"

#include "platform/window/CWnd.h"
#include "platform/window/ControlWidgets.h"
#include "platform/window/DesktopHints.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiInternal.h"
#include "platform/window/WindowTable.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstring>

namespace qv::window {
namespace {

constexpr int kComboClosedHeight = 13; // dialog units, as the original's closed box in Sans 8

WindowRecord* OwnRecord(const QWidget* w) {
    WindowRecord* r = FindWindowOfWidget(w);
    return r && r->widget == w && !r->destroying ? r : nullptr;
}

HFONT TemplateFont(const DialogFont& font) {
    LOGFONT log{};
    // Points become pixels at 96 dpi, and the minus sign asks for character height, not cell
    // height: 8 points give -11.
    log.lfHeight = -MulDiv(font.pointSize, 96, 72);
    log.lfWeight = FW_NORMAL;
    // One byte less than the field is copied and log starts zeroed, so even a cut name ends in a
    // zero.
    std::strncpy(log.lfFaceName, font.face ? font.face : "", sizeof(log.lfFaceName) - 1);
    return CreateFontIndirect(&log);
}

} // namespace

void DialogWidget::closeEvent(QCloseEvent* e) {
    // Qt must not close the window by itself; what happens is up to the dialog's answer to
    // SC_CLOSE.
    e->ignore();
    if (WindowRecord* r = OwnRecord(this))
        SendMessage(r->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogWidget::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    constexpr Qt::WindowStates sizing = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    const auto* change = static_cast<QWindowStateChangeEvent*>(e);
    WindowRecord* r = OwnRecord(this);
    if (!r || (change->oldState() & sizing) == (windowState() & sizing))
        return;
    // Without a minimize box the window does not stay minimized, whoever asked for it.
    if (isMinimized() && !(r->style & WS_MINIMIZEBOX)) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        return;
    }
    const UINT type = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    const LPARAM size =
        type == SIZE_MINIMIZED ? 0 : MAKELPARAM(static_cast<WORD>(width()), static_cast<WORD>(height()));
    SendMessage(r->hwnd, WM_SIZE, type, size);
}

void DialogWidget::paintEvent(QPaintEvent*) {
    if (WindowRecord* r = OwnRecord(this)) {
        PaintScope scope(this);
        SendMessage(r->hwnd, WM_PAINT, 0, 0);
    }
}

HWND BuildDialog(const DialogTemplate& t, CWnd* object, HWND owner) {
    EnsureWindowLayer();
    if (owner == kDesktopWindow || !FindWindow(owner))
        owner = 0;
    const bool child = (t.style & WS_CHILD) != 0;
    QWidget* parentWidget = child ? WidgetOf(owner) : nullptr;
    if (child && !parentWidget)
        return 0;
    auto* widget = child ? new DialogWidget(Qt::Widget, parentWidget)
                         : new DialogWidget(DesktopWindowFlags(t.style, t.exStyle, owner != 0));
    widget->setWindowTitle(QString::fromUtf8(t.caption ? t.caption : ""));
    const HFONT font = TemplateFont(t.font);
    widget->setFont(FontOf(font));
    if (!child) {
        widget->winId(); // the native window exists from now on, so its frame is known
        AttachDesktopWindow(widget, WidgetOf(owner), t.exStyle);
    }
    const RECT client = DialogUnitsToPixels(t.font, 0, 0, t.cx, t.cy);
    widget->setFixedSize(client.right, client.bottom);
    if (child)
        widget->hide();

    auto record = std::make_unique<WindowRecord>();
    record->widget = widget;
    record->object = object;
    record->parent = owner;
    record->child = child;
    record->kind = ControlKind::Window;
    record->style = t.style;
    record->ownFont = font;
    const HWND hwnd = AddWindow(std::move(record));
    object->m_hWnd = hwnd;
    if (child)
        AddChild(*FindWindow(owner), *FindWindow(hwnd));

    for (const DialogControl& c : t.controls) {
        // A combo box's template height includes its dropped list; closed it is one line high.
        const int cy = c.kind == ControlKind::ComboBox ? std::min(c.cy, kComboClosedHeight) : c.cy;
        const RECT px = DialogUnitsToPixels(t.font, c.x, c.y, c.cx, cy);
        CreateControl(hwnd, c.kind, c.id, KindStyle(c.kind) | c.style, c.text, px, nullptr);
    }

    if (child) {
        const RECT at = DialogUnitsToPixels(t.font, t.x, t.y, 0, 0);
        widget->move(at.left, at.top);
        return hwnd;
    }
    CRect frame;
    object->GetWindowRect(frame);
    if (t.style & DS_CENTER) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
        object->MoveWindow(work.left() + (work.width() - frame.Width()) / 2,
                           work.top() + (work.height() - frame.Height()) / 2, frame.Width(), frame.Height(),
                           FALSE);
    } else {
        POINT at{MulDiv(t.x, DialogBaseUnits(t.font).cx, 4), MulDiv(t.y, DialogBaseUnits(t.font).cy, 8)};
        if (CWnd* o = CWnd::FromHandle(owner))
            o->ClientToScreen(&at);
        object->MoveWindow(at.x, at.y, frame.Width(), frame.Height(), FALSE);
    }
    return hwnd;
}

} // namespace qv::window
