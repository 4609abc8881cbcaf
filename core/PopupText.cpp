#include "core/PopupText.h"

#include "devices/common/ChannelTable.h"

#include <algorithm>
#include <array>

namespace qv {
namespace {

constexpr std::size_t kLineMax = kPopupLineCapacity - 1;

bool IsS(char c) {
    return c == 's' || c == 'S';
}

} // namespace

bool PopupSubstitutes(int channel) {
    return ChannelIs(channel, ChannelKind::Voltage) || ChannelIs(channel, ChannelKind::Temperature) ||
           ChannelIs(channel, ChannelKind::Mirror);
}

std::string SubstitutePopupText(std::string_view text, int channel,
                                const std::function<std::string()>& substitution) {
    const bool applies = PopupSubstitutes(channel);
    std::string line;
    bool marker = false;
    bool substituted = false;
    for (const char c : text) {
        if (marker && IsS(c)) {
            // The line can be empty here: with an empty substitution, "%ss" has nothing left to
            // remove at its second "s".
            if (!line.empty())
                line.pop_back();
            if (!substituted) {
                line += substitution();
                substituted = true;
            }
            // The marker stays set, so a directly following "s" is handled here too: "%ss" with
            // the substitution "ABC" gives "AB".
            continue;
        }
        marker = applies && c == '%';
        line += c;
    }
    // Cut only after the walk, so that removals act on the full line.
    if (line.size() > kLineMax)
        line.resize(kLineMax);
    return line;
}

int PopupTextLength(std::string_view text, int channel, int substitutionLength) {
    const bool applies = PopupSubstitutes(channel);
    long count = 0;
    bool marker = false;
    bool substituted = false;
    for (const char c : text) {
        if (marker && IsS(c)) {
            // The "%" is already counted, hence the - 1: "%s Error" with a substitution of 4 goes
            // from 1 to 4 and ends at 10.
            count += substituted ? -1 : substitutionLength - 1;
            substituted = true;
            // Matches the empty-line check in SubstitutePopupText, where nothing is removed from
            // an empty line.
            count = std::max(count, 0L);
            continue;
        }
        marker = applies && c == '%';
        ++count;
    }
    return static_cast<int>(std::min<long>(count, static_cast<long>(kLineMax)));
}

const char* MirrorStatusText(int status) {
    static constexpr std::array<const char*, 6> kTexts = {"Good",    "not Exist", "Unconfig",
                                                          "ReBuild", "Reduced",   "Dead"};
    return status >= 0 && status < static_cast<int>(kTexts.size()) ? kTexts[status] : "";
}

} // namespace qv
