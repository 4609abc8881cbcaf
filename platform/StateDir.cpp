#include "StateDir.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

// mkdir -p; true when the folder exists afterwards.
bool MakeFolders(const std::string& path) {
    if (path.empty())
        return false;
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            const std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Writable(const std::string& path) {
    return MakeFolders(path) && ::access(path.c_str(), W_OK) == 0;
}

} // namespace

std::string StateDir() {
    if (const char* dir = std::getenv("QV_STATE_DIR"); dir && *dir) {
        MakeFolders(dir);
        return dir;
    }
    const std::string system = "/var/lib/qv3820";
    if (Writable(system))
        return system;
    std::string base;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/state";
    else
        base = "/tmp";
    const std::string user = base + "/qv3820";
    MakeFolders(user);
    return user;
}

std::string StatePath(const std::string& name) {
    return StateDir() + "/" + name;
}

} // namespace qv
