#pragma once
// The basic types and status numbers the system's code is written against. Handles are 32-bit
// numbers, as on the original platform, so records that carry them keep their original sizes.
#include <cstddef>
#include <cstdint>

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPCSTR = const char*;
using LPCTSTR = const char*;
using LPSTR = char*;

using HWND = std::uint32_t;  // window handle, 0 = none
using HICON = std::uint32_t; // icon handle: the icon's resource id, 0 = none
using HKEY = std::uint32_t;  // registry key handle
using HANDLE = void*;        // mutex, event source and other kernel handles

// Platform statuses keep their original numbers: callers and tests compare against them. Every
// status of the platform is here, so no two calls give one number two meanings. The registry calls
// return theirs as LONG; the ones only GetLastError reports (Handles.h) are DWORD.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NO_MORE_FILES = 18; // a process snapshot has no further entry
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr LONG ERROR_ALREADY_EXISTS = 183;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016; // the database failed (disk full, damaged file)
inline constexpr LONG ERROR_KEY_DELETED = 1018;        // the open key was deleted meanwhile
inline constexpr LONG ERROR_CANCELLED = 1223;          // a write scope was left without Commit
inline constexpr DWORD ERROR_NOT_ALL_ASSIGNED = 1300;
inline constexpr DWORD ERROR_NO_SUCH_PRIVILEGE = 1313;
inline constexpr DWORD ERROR_PRIVILEGE_NOT_HELD = 1314;

inline constexpr WORD LOWORD(WPARAM v) {
    return static_cast<WORD>(v & 0xFFFF);
}
inline constexpr WORD HIWORD(WPARAM v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
