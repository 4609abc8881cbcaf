/*
 * Saves a window's picture as a PNG in one of two ways, chosen by a switch that
 * UseWindowManagerFrames turns on for good. With it off, the widget renders itself and
 * SaveWindowImage paints a title bar above. With it on, both savers copy screen pixels through
 * SaveFramedImage, which handles messages while it waits.
 */
#include "platform/window/WindowGrab.h"

#include "platform/window/MessagePump.h"
#include "platform/window/WindowTable.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace qv::window {
namespace {

bool g_framed = false;

bool SaveFramedImage(HWND hWnd, const std::string& path) {
    QWidget* w = WidgetOf(hWnd);
    if (!w || !w->isWindow() || !w->isVisible())
        return false;
    w->raise();
    // The window manager frames the window and the window repaints; up to 3 s for the frame.
    PumpMessagesFor(300);
    // Equal rectangles mean no frame yet; 300 ms above plus 27 turns of 100 ms make the 3 s.
    for (int i = 0; i < 27 && w->frameGeometry() == w->geometry(); ++i)
        PumpMessagesFor(100);
    const QRect frame = w->frameGeometry();
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen || frame == w->geometry())
        return false; // no window manager's frame
    // Window 0 is the whole screen, so whatever covers the window at this moment is copied too.
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QString::fromStdString(path), "PNG");
}

} // namespace

void UseWindowManagerFrames() {
    g_framed = true;
}

bool SaveWindowImage(HWND hWnd, const std::string& path) {
    if (g_framed)
        return SaveFramedImage(hWnd, path);
    WindowRecord* r = FindWindow(hWnd);
    if (!r || !r->widget)
        return false;
    QWidget* w = r->widget;
    const QPixmap client = w->grab();
    // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared: a border alone
    // gives no title bar.
    const bool caption = !r->child && (r->style & WS_CAPTION) == WS_CAPTION;
    const QFontMetrics metrics(w->font());
    // A font 16 pixels high gives a bar of 24, so a 300 x 200 client makes a 300 x 224 image.
    const int bar = caption ? metrics.height() + 8 : 0;
    QImage image(client.width(), client.height() + bar, QImage::Format_RGB32);
    image.fill(w->palette().color(QPalette::Window));
    QPainter p(&image);
    if (caption) {
        p.fillRect(0, 0, image.width(), bar, QColor(0x24, 0x3c, 0x70));
        p.setPen(Qt::white);
        p.setFont(w->font());
        p.drawText(QRect(6, 0, image.width() - 12, bar), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
    }
    p.drawPixmap(0, bar, client);
    p.end();
    return image.save(QString::fromStdString(path), "PNG");
}

bool SaveClientImage(HWND hWnd, const std::string& path) {
    if (g_framed)
        return SaveFramedImage(hWnd, path);
    QWidget* widget = WidgetOf(hWnd);
    return widget && widget->grab().save(QString::fromStdString(path), "PNG");
}

} // namespace qv::window
