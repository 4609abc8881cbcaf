/*
 * Converts stored texts to 32-bit values and back without an error result, so callers get a usable
 * value for malformed text too.
 */
#include "config/SettingsText.h"

#include "platform/Sockets.h"

#include <cctype>
#include <cstdint>

namespace qv::config {

DWORD LeadingNumber(const char* text) {
    // 64 bits leave room for one more digit past the 32-bit limit, so the check catches overflow
    // before it can wrap.
    std::uint64_t v = 0;
    for (const char* p = text; p && std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        if (v > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return static_cast<DWORD>(v);
}

DWORD ParseAddress(const char* text) {
    if (!text || !*text)
        return 0;
    return ntohl(inet_addr(text));
}

CString AddressText(DWORD address) {
    in_addr a{};
    a.s_addr = htonl(address);
    return CString(inet_ntoa(a));
}

} // namespace qv::config
