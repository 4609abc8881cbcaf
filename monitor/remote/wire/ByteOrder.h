#pragma once
// Multi-byte fields of the remote protocol, read and written byte by byte: the datagram header
// and the address list are big-endian, the body of command 7 is little-endian. Byte access keeps
// the code free of alignment and host byte-order assumptions.
#include <cstdint>

namespace qv::ecom {

constexpr std::uint32_t LoadBE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

constexpr void StoreBE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

constexpr std::uint16_t LoadLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr void StoreLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr std::uint32_t LoadLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(LoadLE16(p)) | static_cast<std::uint32_t>(LoadLE16(p + 2)) << 16;
}

constexpr void StoreLE32(std::uint8_t* p, std::uint32_t v) {
    StoreLE16(p, static_cast<std::uint16_t>(v));
    StoreLE16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

} // namespace qv::ecom
