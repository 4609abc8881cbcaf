/*
 * Checks key paths and value names against the length, depth and character limits, returning the
 * first problem as text for a message or an empty string. Both checks test the length before
 * ControlProblem scans the characters.
 */
#include "platform/RegistryLimits.h"

#include <cstdio>

namespace qv {
namespace {

// Why the text cannot be a name because of one character; empty when none is in the way.
std::string ControlProblem(std::string_view name) {
    for (const char c : name) {
        // Unsigned, because where char is signed the bytes from 0x80 up would be negative and
        // count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            return "holds a NUL byte";
        if (byte < 0x20 || byte == 0x7f) {
            char text[48];
            std::snprintf(text, sizeof text, "holds the control character 0x%02x", byte);
            return text;
        }
    }
    return {};
}

} // namespace

std::string KeyPathProblem(std::string_view path) {
    std::size_t depth = 0;
    while (!path.empty()) {
        const std::size_t end = path.find('\\');
        const std::string_view level = path.substr(0, end);
        if (!level.empty()) {
            // Only non-empty levels count towards the depth: "A\\\\B" has depth 2.
            if (++depth > kMaxKeyDepth)
                return "the key path is deeper than " + std::to_string(kMaxKeyDepth) + " levels";
            if (level.size() > kMaxKeyNameLength)
                return "a key name is longer than " + std::to_string(kMaxKeyNameLength) + " characters";
            if (std::string why = ControlProblem(level); !why.empty())
                return "a key name " + why;
        }
        // Without a further backslash this was the last level; end + 1 would wrap to 0 and the
        // loop would never finish.
        if (end == std::string_view::npos)
            break;
        path.remove_prefix(end + 1);
    }
    return {};
}

std::string ValueNameProblem(std::string_view name) {
    if (name.size() > kMaxValueNameLength)
        return "the value name is longer than " + std::to_string(kMaxValueNameLength) + " characters";
    if (std::string why = ControlProblem(name); !why.empty())
        return "the value name " + why;
    return {};
}

} // namespace qv
