/*
 * Turns the text of a channel into its index: a complete number is checked against the channel
 * count, anything else is compared with each channel's alias and name.
 */
#include "SimChannels.h"

#include "devices/common/ChannelTable.h"
#include "devices/sim/BoardTypes.h"

#include <cctype>
#include <charconv>

namespace qvsim {
namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::optional<int> ChannelFromText(std::string_view text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be a number: "12v" stops at the v and goes on to the names, while "15"
    // is refused here.
    if (ec == std::errc() && end == text.data() + text.size())
        return n >= 0 && n < qv::kChannelCount ? std::optional<int>(n) : std::nullopt;
    for (int c = 0; c < qv::kChannelCount; ++c)
        if (SameNoCase(text, qv::ChannelAt(c).alias) || SameNoCase(text, qv::ChannelName(c)))
            return c;
    return std::nullopt;
}

} // namespace qvsim
