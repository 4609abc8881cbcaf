#pragma once
// Starting a program the way the desktop shell's "open" verb does.
#include "platform/WinTypes.h"
#include "platform/WinUser.h"

#include <cstdint>
#include <string>
#include <vector>

// Failure values of ShellExecute; every success value is above 32. Callers compare the result
// as a number: reinterpret_cast<INT_PTR>(ShellExecute(...)) > 32.
inline constexpr std::intptr_t SE_ERR_FNF = 2;          // file not found
inline constexpr std::intptr_t SE_ERR_PNF = 3;          // working folder not found
inline constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5; // found, but cannot be started
inline constexpr std::intptr_t SE_ERR_OOM = 8;
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31; // a verb other than "open"

// Starts lpFile with the verb "open" (null also means "open") and returns at once; the program is
// not waited for (and never left as a zombie). lpFile is looked up, with a ".exe" ending dropped,
// first in the running program's folder (QV_PROGRAM_DIR replaces it), then on PATH; a name with
// a folder part is taken as it stands. lpParameters is split into arguments at blanks, double
// quotes grouping; nothing is expanded, no shell is involved. lpDirectory (backslashes allowed,
// null or empty: the caller's folder) becomes the program's working folder. hwnd and nShowCmd
// are accepted and not used.
HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                       int nShowCmd);

namespace qv {

// The argument list ShellExecute makes of its parameter text.
std::vector<std::string> SplitShellParameters(const std::string& parameters);

} // namespace qv
