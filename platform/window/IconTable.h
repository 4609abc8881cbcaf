#pragma once
// Internal: the icon table behind the icon handles (Icons.h), drawn for the widgets that show
// an icon.
#include "platform/window/Icons.h"

#include <QPixmap>

namespace qv::window {

// The icon drawn at size x size pixels; a null pixmap for an unknown handle.
QPixmap IconPixmap(HICON icon, int size);

} // namespace qv::window
