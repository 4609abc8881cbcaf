/*
 * Picks little-endian words out of a drive's sector, to lay the model text into an otherwise
 * zeroed record and to derive a SMART version pair. Both functions depend on their arguments
 * alone.
 */
#include "IdentifyData.h"

#include <cstdint>

namespace qv::hw {
namespace {

constexpr int kModelWord = 27;

std::uint16_t Word(const dev::Sector& s, int n) {
    return static_cast<std::uint16_t>(s[static_cast<std::size_t>(2 * n)] |
                                      s[static_cast<std::size_t>(2 * n + 1)] << 8);
}

} // namespace

dev::Sector LibraryIdentifySector(const dev::Sector& drive) {
    dev::Sector out{};
    for (int i = 0; i < QV_MODEL_LENGTH / 2; ++i) {
        const std::uint16_t w = Word(drive, kModelWord + i);
        // High byte first restores reading order: "AB" lies in the sector as 0x42 0x41, which Word
        // joins to 0x4142.
        out[static_cast<std::size_t>(QV_MODEL_OFFSET + 2 * i)] = static_cast<std::uint8_t>(w >> 8);
        out[static_cast<std::size_t>(QV_MODEL_OFFSET + 2 * i + 1)] = static_cast<std::uint8_t>(w & 0xFF);
    }
    return out;
}

void SmartVersionOf(const dev::Sector& drive, int& version, int& revision) {
    const std::uint16_t features = Word(drive, 82);
    const std::uint16_t valid = Word(drive, 83);
    version = 0;
    revision = 0;
    if ((valid & 0xC000) != 0x4000 || (features & 1) == 0)
        return;
    const std::uint16_t major = Word(drive, 80);
    version = 1;
    // Neither 0 nor 0xFFFF names a version, so 1 stands. Otherwise the highest set bit from 14
    // down to 1 wins: 0x01F0 gives 8.
    if (major != 0 && major != 0xFFFF)
        for (int bit = 14; bit >= 1; --bit)
            if (major & (1u << bit)) {
                version = bit;
                break;
            }
    const std::uint16_t minor = Word(drive, 81);
    revision = minor == 0xFFFF ? 0 : (minor & 0xFF);
}

} // namespace qv::hw
