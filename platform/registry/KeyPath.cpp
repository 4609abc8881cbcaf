/*
 * Folds names byte by byte without regard to locale and cuts paths at backslashes; both return
 * newly built strings, so a result outlives the text it came from.
 */
#include "platform/registry/KeyPath.h"

namespace qv::reg {

std::string FoldCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::vector<std::string> SplitKeyPath(const char* path) {
    std::vector<std::string> parts;
    if (!path)
        return parts;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t end = rest.find('\\');
        // With no backslash left, end is npos and substr takes the whole remainder as the last
        // level.
        const std::string_view level = rest.substr(0, end);
        if (!level.empty())
            parts.emplace_back(level);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return parts;
}

} // namespace qv::reg
