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
// Setters that hand a checked flag or byte to one of the board's calls, for the board as a whole
// or for the key's row (a.a).
template <bool (qv::sim::Board::*Set)(bool)>
std::optional<Change> FlagSetter(const KeyArgs&, std::string_view text, std::string& error) {
    return SetFlag(text, error, [](qv::sim::Board& b, bool on) { return (b.*Set)(on); });
}
template <bool (qv::sim::Board::*Set)(int, bool)>
std::optional<Change> RowFlagSetter(const KeyArgs& a, std::string_view text, std::string& error) {
    return SetFlag(text, error, [row = a.a](qv::sim::Board& b, bool on) { return (b.*Set)(row, on); });
}
template <bool (qv::sim::Board::*Set)(int)>
std::optional<Change> ByteSetter(const KeyArgs&, std::string_view text, std::string& error) {
    return SetByte(text, error, [](qv::sim::Board& b, int n) { return (b.*Set)(n); });
}
template <bool (qv::sim::Board::*Set)(int, int)>
std::optional<Change> RowByteSetter(const KeyArgs& a, std::string_view text, std::string& error) {
    return SetByte(text, error, [row = a.a](qv::sim::Board& b, int n) { return (b.*Set)(row, n); });
}

// The upper or lower limit of reading channel a.a, checked against the other limit in order.
std::optional<Change> SetLimit(const KeyArgs& a, std::string_view text, std::string& error, bool upper);
// The model text of disk a.a.
std::optional<Change> SetModel(const KeyArgs& a, std::string_view text, std::string& error);
// MAJOR.MINOR
std::optional<Change> SetDriverVersion(const KeyArgs& a, std::string_view text, std::string& error);

} // namespace qvsim
