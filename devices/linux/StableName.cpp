/*
 * Resolves a described array or disk to the kernel's name. KernelName lets the two form checks
 * choose the link to follow and takes the last component of its target; other text comes back
 * unchanged, without a check that it exists.
 */
#include "StableName.h"

#include <climits>
#include <cstdlib>

namespace qv::hw {

bool IsArrayUuid(std::string_view s) {
    if (s.size() != 35)
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // Every ninth character, at 8, 17 and 26, must be the colon.
        if (i % 9 == 8 ? c != ':' : !hex)
            return false;
    }
    return true;
}

bool IsDevicePath(std::string_view s) {
    if (s.rfind("/dev/", 0) != 0 || s.size() <= 5 || s.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 5;
    // Reaching s.size() itself makes a trailing slash yield an empty part, so "/dev/md/" is
    // refused.
    while (start <= s.size()) {
        const std::size_t end = std::min(s.find('/', start), s.size());
        const std::string_view part = s.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> KernelName(const std::string& devRoot, const std::string& described) {
    std::string path;
    if (IsArrayUuid(described))
        path = devRoot + "/disk/by-id/md-uuid-" + described;
    else if (IsDevicePath(described))
        path = devRoot + described.substr(4);
    else
        return described; // the kernel's name itself
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::nullopt;
    const std::string target = resolved;
    return target.substr(target.rfind('/') + 1);
}

} // namespace qv::hw
