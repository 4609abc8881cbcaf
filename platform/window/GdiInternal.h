#pragma once
// Internal: the font table behind HFONT, and the widget being painted for CPaintDC.
#include "platform/WinUser.h"

#include <QFont>

class QWidget;

namespace qv::window {

QFont FontOf(HFONT font); // the application font for 0 or an unknown handle
bool FontExists(HFONT font);
// The face names of the original map to the desktop's: "MS Sans Serif" and friends become "Sans".
QString DesktopFace(const char* face);

// Set by a window's paint event around its WM_PAINT dispatch.
struct PaintScope {
    explicit PaintScope(QWidget* widget);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
};
QWidget* WidgetBeingPainted();

} // namespace qv::window
