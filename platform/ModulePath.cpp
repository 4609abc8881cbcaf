/*
 * Finds the running program's path through the /proc/self/exe link and derives its folders from
 * it. ModuleFilePath swaps in QV_PROGRAM_DIR as the folder, GetModuleFileName copies that result
 * into a caller's buffer, and ProgramDataFolder falls back on it when neither the variable nor
 * QV_DATA_DIR names a folder.
 */
#include "platform/ModulePath.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace qv {
namespace {

std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string ModuleFilePath() {
    char exe[PATH_MAX];
    // readlink writes no terminating zero, so the returned length bounds the string.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    std::string path(exe, static_cast<size_t>(n));
    const char* dir = std::getenv("QV_PROGRAM_DIR");
    if (!dir || !*dir)
        return path;
    return WithoutTrailingSlashes(dir) + "/" + path.substr(path.rfind('/') + 1);
}

std::string ProgramDataFolder() {
    if (const char* dir = std::getenv("QV_PROGRAM_DIR"); dir && *dir)
        return WithoutTrailingSlashes(dir);
    if (const char* fixed = QV_DATA_DIR; *fixed)
        return WithoutTrailingSlashes(fixed);
    const std::string program = ModuleFilePath();
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

} // namespace qv

DWORD GetModuleFileName(HMODULE /*hModule*/, LPSTR lpFilename, DWORD nSize) {
    if (!lpFilename || nSize == 0)
        return 0;
    const std::string path = qv::ModuleFilePath();
    if (path.empty()) {
        lpFilename[0] = '\0';
        return 0;
    }
    // The zero needs room too: a path of 10 characters fits from nSize 11 on; with nSize 10, 9
    // characters are copied and 10 is returned.
    if (path.size() >= nSize) {
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}
