#pragma once
// The operating-system version the system's code asks for. By default the NT family 5.1;
// QV_OSVERSION=platform.major.minor (three decimal numbers, e.g. 1.4.10 or 2.4.0) selects another,
// so tests can run the paths of other systems. A malformed QV_OSVERSION makes the query fail.
#include "platform/WinTypes.h"

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize; // the caller sets sizeof(OSVERSIONINFO)
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148, "the original record's size");
using LPOSVERSIONINFO = OSVERSIONINFO*;

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1; // the 95/98 family
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// FALSE when the record is null, its size field is not sizeof(OSVERSIONINFO), or QV_OSVERSION is
// malformed.
BOOL GetVersionEx(LPOSVERSIONINFO lpVersionInformation);

namespace qv {

// "2.4.0" -> platform 2, major 4, minor 0. False unless the text is exactly three decimal numbers
// separated by dots.
bool ParseOsVersion(const char* text, DWORD* platform, DWORD* major, DWORD* minor);

} // namespace qv
