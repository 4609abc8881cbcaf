/*
 * Draws icons on demand from painter functions kept in one table keyed by icon id, so an icon is
 * painted afresh at whatever pixel size is asked for. RegisterIcon adds painters, LoadIcon turns
 * an id that has one into a handle of the same number, and IconPixmap looks the painter up and
 * runs it on a transparent square. The table's mutex guards the map only; painting happens after
 * it is released.
 */
#include "platform/window/Icons.h"

#include "platform/window/IconTable.h"

#include <QPainter>
#include <QPainterPath>

#include <map>
#include <mutex>

namespace qv::window {
namespace {

void Disc(QPainter& p, int s, QColor fill, const char* glyph) {
    p.setBrush(fill);
    p.setPen(QPen(fill.darker(150), s / 16.0));
    // The margin of 0.06 leaves room for the outer half of the outline: at 32 pixels the margin is
    // 1.92 and the pen 2 wide, so 1 pixel spills outwards and nothing is cut off.
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(s * 5 / 8);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, QString::fromLatin1(glyph));
}

void Hand(QPainter& p, int s) {
    p.setBrush(QColor(0xD0, 0x10, 0x10));
    p.setPen(QPen(QColor(0x80, 0, 0), s / 16.0));
    p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    p.setPen(QPen(Qt::white, s / 8.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
    p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
}

void Exclamation(QPainter& p, int s) {
    QPainterPath triangle;
    triangle.moveTo(s * 0.5, s * 0.06);
    triangle.lineTo(s * 0.96, s * 0.92);
    triangle.lineTo(s * 0.04, s * 0.92);
    triangle.closeSubpath();
    p.setBrush(QColor(0xF8, 0xD0, 0x20));
    p.setPen(QPen(QColor(0x80, 0x60, 0), s / 16.0));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, s / 9.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.5, s * 0.34), QPointF(s * 0.5, s * 0.62));
    // With the round-capped pen a point becomes a dot s / 9 across, as wide as the stroke above
    // it.
    p.drawPoint(QPointF(s * 0.5, s * 0.78));
}

void Application(QPainter& p, int s) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.08, s * 0.12, s * 0.84, s * 0.76));
    p.fillRect(QRectF(s * 0.08, s * 0.12, s * 0.84, s * 0.16), QColor(0x10, 0x30, 0x90));
}

struct Table {
    std::mutex mutex;
    std::map<UINT, IconPainter> painters{
        {IDI_APPLICATION, Application},
        {IDI_HAND, Hand},
        {IDI_QUESTION, [](QPainter& p, int s) { Disc(p, s, QColor(0x20, 0x50, 0xC0), "?"); }},
        {IDI_EXCLAMATION, Exclamation},
        {IDI_ASTERISK, [](QPainter& p, int s) { Disc(p, s, QColor(0x20, 0x50, 0xC0), "i"); }},
    };
};

// Built on first use, so an IconRegistration in another source file can register during static
// initialisation, whichever file is initialised first.
Table& table() {
    static Table t;
    return t;
}

} // namespace

bool RegisterIcon(UINT id, IconPainter painter) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // emplace leaves an existing entry alone: the first painter of an id stays, and registering
    // IDI_HAND again returns false.
    return t.painters.emplace(id, std::move(painter)).second;
}

bool IconExists(UINT id) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.painters.count(id) != 0;
}

QPixmap IconPixmap(HICON icon, int size) {
    IconPainter painter;
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.painters.find(icon);
        if (it == t.painters.end())
            return {};
        // Copied so that it can run without the lock; a painter that itself asks for another icon
        // would otherwise lock the same non-recursive mutex twice.
        painter = it->second;
    }
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    painter(p, size);
    return pixmap;
}

bool SaveIconPng(UINT id, int size, const std::string& path) {
    const QPixmap pixmap = IconPixmap(id, size);
    return !pixmap.isNull() && pixmap.save(QString::fromStdString(path), "PNG");
}

} // namespace qv::window

HICON LoadIcon(HINSTANCE, UINT nIconId) {
    return qv::window::IconExists(nIconId) ? nIconId : 0;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    default:
        return 0;
    }
}
