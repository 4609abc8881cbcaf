#pragma once
// The icon table: id -> a function painting the image into a square. Resource files register the
// program's icons with a static IconRegistration; the system icons are built in.
#include "platform/WinUser.h"

#include <QPixmap>

#include <functional>

class QPainter;

namespace qv::window {

using IconPainter = std::function<void(QPainter& painter, int size)>;

// False when the id is taken.
bool RegisterIcon(UINT id, IconPainter painter);
bool IconExists(UINT id);
// The icon drawn at size x size pixels; a null pixmap for an unknown handle.
QPixmap IconPixmap(HICON icon, int size);

struct IconRegistration {
    IconRegistration(UINT id, IconPainter painter) : registered(RegisterIcon(id, std::move(painter))) {}
    bool registered;
};

} // namespace qv::window
