#pragma once
// Static text or icon static.
#include "platform/window/CWnd.h"

class CStatic : public CWnd {
public:
    // Shows the icon (an icon static takes the icon's size, 32 x 32); returns the previous one.
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};
