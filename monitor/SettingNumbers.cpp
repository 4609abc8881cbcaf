/*
 * Reads a settings number digit by digit and checks each step before it can overflow; a null text
 * gives 0.
 */
#include "monitor/SettingNumbers.h"

#include <limits>

namespace qv::monitor {
namespace {
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
} // namespace

std::uint64_t LeadingDecimal(const char* text) {
    std::uint64_t value = 0;
    for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        // With digit 5 the limit is 1844674407370955161, with digit 6 one less.
        if (value > (kMax - digit) / 10)
            return kMax;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace qv::monitor
