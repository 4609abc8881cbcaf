#pragma once
// Parsing of qvsim's words and numbers. Nothing here touches the board.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qvsim {

// A decimal number with an optional sign, or a hexadecimal one written 0x...
std::optional<std::int64_t> ParseNumber(std::string_view text);
std::optional<std::int64_t> ParseInRange(std::string_view text, std::int64_t min, std::int64_t max);
// "MAJOR.MINOR", each a signed decimal number.
bool ParseVersion(std::string_view text, int& major, int& minor);
// The output names of the board: alarm (3), lamp (2), dout (1).
std::optional<int> OutputFromName(std::string_view name);
const char* OutputName(int output);

} // namespace qvsim
