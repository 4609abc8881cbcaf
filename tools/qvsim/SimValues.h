#pragma once
// What the operator types after a key, checked and turned into a change of the board; nothing
// here opens the board.
#include "SimKeys.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qvsim {

struct KeyArgs {
    int a = 0;
    int b = 0;
    std::string name;
};

std::string Num(std::int64_t v);
std::optional<std::int64_t> CheckedValue(std::string_view text, std::int64_t min, std::int64_t max,
                                         std::string& error);
// A change without a check of the board's present state.
Change SimpleChange(std::string what, std::function<bool(qv::sim::Board&)> apply);

// 0 or 1, and 0..255, handed to f.
std::optional<Change> SetFlag(std::string_view text, std::string& error,
                              std::function<bool(qv::sim::Board&, bool)> f);
std::optional<Change> SetByte(std::string_view text, std::string& error,
                              std::function<bool(qv::sim::Board&, int)> f);
// The upper or lower limit of reading channel a.a, checked against the other limit in order.
std::optional<Change> SetLimit(const KeyArgs& a, std::string_view text, std::string& error, bool upper);
// The model text of disk a.a.
std::optional<Change> SetModel(const KeyArgs& a, std::string_view text, std::string& error);
// MAJOR.MINOR
std::optional<Change> SetDriverVersion(const KeyArgs& a, std::string_view text, std::string& error);

} // namespace qvsim
