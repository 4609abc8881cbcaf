#pragma once
// Icons by id. An icon handle is the icon's id: the system icons (IDI_HAND, IDI_EXCLAMATION ...)
// and the program's own icons, which their resource files register with an image (IconTable.h).
#include "platform/WinUser.h"

// The icon's handle, 0 when no icon has that id. The instance is ignored: there is one table.
HICON LoadIcon(HINSTANCE hInstance, UINT nIconId);
