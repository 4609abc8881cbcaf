#pragma once
// The popup's pixel metrics: each line is one 16-pixel row starting 40 pixels from the left, and
// the line width follows the longest text at 12 pixels per character on NT 5.1 and later (11
// before), never making the window wider than 800 (640) pixels.
#include "platform/Version.h"
#include "platform/WinUser.h"

namespace qv {

inline constexpr int kPopupInitialLabelWidth = 256;
inline constexpr int kPopupInitialClientHeight = 64;
inline constexpr int kPopupLineHeight = 16;
inline constexpr int kPopupLineTop = 8;
inline constexpr int kPopupLabelLeft = 40;
inline constexpr int kPopupMargin = 40; // client width = label width + 40

// Platform NT with major version 5 or more and minor version 1 or more.
bool IsNt51OrLater(const OSVERSIONINFO& version);
// The version of this system, or false when it cannot be asked.
bool IsNt51OrLater();

int PopupCharWidth(bool nt51OrLater);   // 12 or 11 pixels
int PopupScreenLimit(bool nt51OrLater); // 800 or 640 pixels

// The width of every line after a line of textLength characters was added: the present width,
// widened to the new label's width and to textLength × charWidth, at most what keeps the window
// (frameWidth + width + 40) within screenLimit.
LONG PopupLabelWidth(LONG current, LONG labelWidth, int textLength, int charWidth, LONG frameWidth,
                     int screenLimit);

} // namespace qv
