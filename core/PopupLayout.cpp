/*
 * Turns the Windows version and a line's length into the popup's width: the version test selects
 * the character width and the screen limit, which the caller hands to PopupLabelWidth together
 * with the window's frame.
 */
#include "core/PopupLayout.h"

#include <algorithm>

namespace qv {

bool IsNt51OrLater(const OSVERSIONINFO& version) {
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5 &&
           version.dwMinorVersion >= 1;
}

bool IsNt51OrLater() {
    OSVERSIONINFO version{};
    // GetVersionEx fails unless the structure's size is filled in first.
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionEx(&version) && IsNt51OrLater(version);
}

int PopupCharWidth(bool nt51OrLater) {
    return nt51OrLater ? 12 : 11;
}

int PopupScreenLimit(bool nt51OrLater) {
    return nt51OrLater ? 800 : 640;
}

LONG PopupLabelWidth(LONG current, LONG labelWidth, int textLength, int charWidth, LONG frameWidth,
                     int screenLimit) {
    // 50 characters at 12 pixels want at least 600; a frame of 6 gives a limit of 800 - 6 - 40 =
    // 754, which is applied last and so also caps the present width.
    const LONG wanted = std::max(labelWidth, static_cast<LONG>(textLength) * charWidth);
    const LONG limit = screenLimit - frameWidth - kPopupMargin;
    return std::min(std::max(current, wanted), limit);
}

} // namespace qv
