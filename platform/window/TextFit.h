#pragma once
// Internal: one line of a control's text fitted to the width the template gives it. Our fonts
// are wider than the original's, so a caption that fitted there may not here; it is drawn
// narrower (condensed, then smaller) rather than cut or wrapped, and the geometry stays.
#include <QFont>
#include <QString>

namespace qv::window {

// The font to draw text on one line within width pixels: font itself when the text fits.
QFont FittedFont(const QFont& font, const QString& text, int width);

} // namespace qv::window
