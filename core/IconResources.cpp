// Resource: images of icons 128, 133 and 140 -- a panel computer; a green and a red panel symbol.
#include "core/IconResources.h"

#include "platform/window/Icons.h"

#include <QPainter>

namespace {

// A panel with a screen showing a pulse line.
void Panel(QPainter& p, int s, QColor bezel, QColor screen, QColor pulse) {
    // Lengths are fractions of s, so the drawing scales with the icon: at s = 32 the outline is 2
    // pixels wide and the screen starts 5.76 pixels from the left.
    p.setPen(QPen(bezel.darker(160), s / 16.0));
    p.setBrush(bezel);
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.12, s * 0.88, s * 0.76), s * 0.1, s * 0.1);
    p.fillRect(QRectF(s * 0.18, s * 0.24, s * 0.64, s * 0.52), screen);
    p.setPen(QPen(pulse, s / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The pulse rests at 0.52 of the height, peaks at 0.32 and dips to 0.68, inside the screen's
    // 0.24 to 0.76; the 6 passed to drawPolyline must match the number of points.
    const QPointF line[] = {{s * 0.22, s * 0.52}, {s * 0.38, s * 0.52}, {s * 0.46, s * 0.32},
                            {s * 0.54, s * 0.68}, {s * 0.62, s * 0.52}, {s * 0.78, s * 0.52}};
    p.drawPolyline(line, 6);
}

void Exclaim(QPainter& p, int s) {
    // The round cap turns the single point below into a round dot as wide as the stroke, s / 9.
    p.setPen(QPen(Qt::white, s / 9.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.5, s * 0.3), QPointF(s * 0.5, s * 0.56));
    p.drawPoint(QPointF(s * 0.5, s * 0.68));
}

const qv::window::IconRegistration kMain(IDR_MAINFRAME, [](QPainter& p, int s) {
    Panel(p, s, QColor(0x60, 0x64, 0x6C), QColor(0x10, 0x20, 0x40), QColor(0x40, 0xE0, 0x60));
});
const qv::window::IconRegistration kNormal(IDI_TRAY_NORMAL, [](QPainter& p, int s) {
    Panel(p, s, QColor(0x20, 0x90, 0x30), QColor(0x08, 0x30, 0x10), QColor(0xB0, 0xFF, 0xB0));
});
const qv::window::IconRegistration kError(IDI_TRAY_ERROR, [](QPainter& p, int s) {
    p.setPen(QPen(QColor(0x80, 0, 0), s / 16.0));
    p.setBrush(QColor(0xD0, 0x18, 0x18));
    // Same body and screen rectangles as in Panel, so both tray symbols share one shape; Exclaim
    // comes last because it paints over the screen.
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.12, s * 0.88, s * 0.76), s * 0.1, s * 0.1);
    p.fillRect(QRectF(s * 0.18, s * 0.24, s * 0.64, s * 0.52), QColor(0x50, 0x08, 0x08));
    Exclaim(p, s);
});

} // namespace
