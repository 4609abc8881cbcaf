/*
 * Sets and reads the icon held in the window's record, and gives 0 when there is no record.
 */
#include "platform/window/CStatic.h"

#include "platform/window/ControlWidgets.h"

using namespace qv::window;

HICON CStatic::SetIcon(HICON hIcon) {
    WindowRecord* r = Record();
    if (!r)
        return 0;
    const HICON previous = r->staticIcon;
    SetStaticIcon(*r, hIcon);
    return previous;
}

HICON CStatic::GetIcon() const {
    WindowRecord* r = Record();
    return r ? r->staticIcon : 0;
}
