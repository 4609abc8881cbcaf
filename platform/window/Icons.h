#pragma once
// Icons by id. An icon handle is the icon's id: the system icons (IDI_HAND, IDI_EXCLAMATION ...)
// are built in; the program's own icons are registered by their resource files with a painter
// that draws the image into a square of any size:
//     const qv::window::IconRegistration kMain(128, [](QPainter& p, int size) { ... });
#include "platform/WinUser.h"

#include <functional>
#include <string>

class QPainter;

// The icon's handle, 0 when no icon has that id. The instance is ignored: there is one table.
HICON LoadIcon(HINSTANCE hInstance, UINT nIconId);

// SM_CXICON or SM_CYICON: the size of a standard icon in pixels; 0 for any other index.
int GetSystemMetrics(int index);

namespace qv::window {

using IconPainter = std::function<void(QPainter& painter, int size)>;

// False when the id is taken.
bool RegisterIcon(UINT id, IconPainter painter);
bool IconExists(UINT id);

// The icon drawn at size x size pixels into a PNG file (the installation's theme icons); false
// when there is no such icon or the file cannot be written.
bool SaveIconPng(UINT id, int size, const std::string& path);

struct IconRegistration {
    IconRegistration(UINT id, IconPainter painter) : registered(RegisterIcon(id, std::move(painter))) {}
    bool registered;
};

} // namespace qv::window
