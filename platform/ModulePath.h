#pragma once
// The full path of the running program. QV_PROGRAM_DIR, when set, replaces its folder (for an
// installation whose program folder is read-only, and for tests); the file name stays.
#include "platform/WinTypes.h"

#include <string>

using HMODULE = void*;

// Only the running program is known: hModule is not looked at (null is the usual argument).
// Returns the length copied without the terminating zero; when the path does not fit, the first
// nSize - 1 characters and a zero are copied and nSize is returned. 0 when the path is unknown.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

namespace qv {

// The path GetModuleFileName reports, whole; empty when unknown.
std::string ModuleFilePath();

// The folder of the files the program keeps in its own folder (the SMART logs, REQUEST.LOG), with
// no trailing slash: QV_PROGRAM_DIR when set; else the data folder fixed at build time
// (QV_DATA_DIR, /var/lib/qv3820 by default), so an installed program never writes below its
// prefix; else, in a build configured without one, the program's own folder. Empty when unknown.
std::string ProgramDataFolder();

} // namespace qv
