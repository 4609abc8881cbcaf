/*
 * Chooses a font that draws one line of text within a given width, condensing it first and
 * shrinking it only if that is not enough.
 */
#include "platform/window/TextFit.h"

#include <QFontMetrics>

#include <algorithm>

namespace qv::window {
namespace {

constexpr int kNarrowestStretch = 70; // percent: narrower is hard to read
constexpr int kSmallestPixelSize = 8;

int Width(const QFont& font, const QString& text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

QFont FittedFont(const QFont& font, const QString& text, int width) {
    const int needed = Width(font, text);
    if (text.isEmpty() || width <= 0 || needed <= width)
        return font;
    QFont fitted = font;
    // With 100 pixels of room and 125 needed the stretch is 80; with 200 needed, 70 holds instead
    // of 50.
    fitted.setStretch(std::max(kNarrowestStretch, 100 * width / needed));
    int pixels = QFontMetrics(font).height();
    // At the smallest size the text may still be too wide.
    while (Width(fitted, text) > width && pixels > kSmallestPixelSize) {
        fitted.setPixelSize(--pixels);
    }
    return fitted;
}

} // namespace qv::window
