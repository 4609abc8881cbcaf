/*
 * Turns command-line words into numbers, version pairs and output numbers, reporting bad text by
 * an empty optional or false. ParseNumber reads the digits, ParseInRange adds bounds, and
 * ParseVersion admits only plain decimal parts before taking the same path.
 */
#include "SimArgs.h"

#include <charconv>
#include <climits>

namespace qvsim {

std::optional<std::int64_t> ParseNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is too short for this branch; it is read as decimal, stops at the x and is
    // refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Trailing text is refused, and so is a second sign, because from_chars takes none for an
    // unsigned type. The limit keeps the negation below from overflowing; INT64_MIN itself is
    // therefore refused.
    if (ec != std::errc() || end != text.data() + text.size() ||
        magnitude > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    const auto v = static_cast<std::int64_t>(magnitude);
    return negative ? -v : v;
}

std::optional<std::int64_t> ParseInRange(std::string_view text, std::int64_t min, std::int64_t max) {
    auto v = ParseNumber(text);
    if (!v || *v < min || *v > max)
        return std::nullopt;
    return v;
}

namespace {

// One part of a version: decimal digits, a minus sign allowed (old drivers report negative minors).
std::optional<std::int64_t> VersionPart(std::string_view text) {
    const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    // Refuses "+1" and "0x1", which ParseNumber would accept.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return ParseInRange(text, INT_MIN, INT_MAX);
}

} // namespace

bool ParseVersion(std::string_view text, int& major, int& minor) {
    // Splits at the first dot: "1.2.3" leaves "2.3", which fails the digit check.
    const auto dot = text.find('.');
    if (dot == std::string_view::npos)
        return false;
    auto a = VersionPart(text.substr(0, dot));
    auto b = VersionPart(text.substr(dot + 1));
    if (!a || !b)
        return false;
    // Written only when both parts are good, so a failure leaves the caller's values alone.
    major = static_cast<int>(*a);
    minor = static_cast<int>(*b);
    return true;
}

std::optional<int> OutputFromName(std::string_view name) {
    if (name == "alarm")
        return 3;
    if (name == "lamp")
        return 2;
    if (name == "dout")
        return 1;
    return std::nullopt;
}

const char* OutputName(int output) {
    switch (output) {
    case 3:
        return "alarm";
    case 2:
        return "lamp";
    default:
        return "dout";
    }
}

} // namespace qvsim
