/*
 * Reports a Windows version: NT 5.1 build 2600, or the one QV_OSVERSION gives as
 * platform.major.minor. Malformed text there makes GetVersionEx fail instead of falling back to
 * the default.
 */
#include "platform/Version.h"

#include <cstdlib>
#include <cstring>

namespace qv {

// Fields are stored as they are parsed, so after false some outputs may already have changed.
bool ParseOsVersion(const char* text, DWORD* platform, DWORD* major, DWORD* minor) {
    if (!text)
        return false;
    DWORD* fields[] = {platform, major, minor};
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        if (*p < '0' || *p > '9')
            return false;
        unsigned long long value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + static_cast<unsigned>(*p++ - '0');
            // Checked after each digit, so value cannot overflow 64 bits; 4294967295 passes and
            // 4294967296 is refused.
            if (value > 0xFFFFFFFFull)
                return false;
        }
        *fields[i] = static_cast<DWORD>(value);
        if (i < 2 && *p++ != '.')
            return false;
    }
    return *p == '\0';
}

} // namespace qv

BOOL GetVersionEx(LPOSVERSIONINFO info) {
    // The caller must set the size field before the call.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO))
        return FALSE;
    DWORD platform = VER_PLATFORM_WIN32_NT, major = 5, minor = 1, build = 2600;
    if (const char* chosen = std::getenv("QV_OSVERSION"); chosen && *chosen) {
        if (!qv::ParseOsVersion(chosen, &platform, &major, &minor))
            return FALSE;
        // The chosen text carries no build number.
        build = 0;
    }
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = build;
    info->dwPlatformId = platform;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}
