/*
 * Copies text byte by byte, turning a control byte into four characters, a tab into \x09; bytes
 * from 0x80 up pass unchanged, so UTF-8 survives.
 */
#include "platform/OneLine.h"

#include <cstdio>

namespace qv {

std::string OneLine(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace qv
