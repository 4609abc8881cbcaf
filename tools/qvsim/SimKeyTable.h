#pragma once
// The table of qvsim's keys: each key's pattern, the kinds of its '#' parts, how it is read and,
// for the keys the operator may change, how its value is checked and set.
#include "SimKeys.h"
#include "devices/sim/SmartSector.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvsim {

using qv::sim::BoardSnapshot;

// The kinds of '#' in a key pattern, each with its own numbering.
enum class Slot { None, Reading, Event, Input, Output, Disk, Attr, Word, CallName };

struct KeyArgs {
    int a = 0;
    int b = 0;
    std::string name;
};

using Getter = std::string (*)(const BoardSnapshot&, const KeyArgs&);
using Setter = std::optional<Change> (*)(const KeyArgs&, std::string_view, std::string&);

struct Key {
    const char* pattern;
    Slot first;
    Slot second;
    Getter get;
    Setter set; // null: read-only
    const char* help;
};

const std::vector<Key>& KeyTable();

// Shared by the table and the attribute keys.
std::string Num(std::int64_t v);
std::optional<std::int64_t> CheckedValue(std::string_view text, std::int64_t min, std::int64_t max,
                                         std::string& error);
Change SimpleChange(std::string what, std::function<bool(qv::sim::Board&)> apply);
std::optional<qv::sim::AttributeEntry> FindAttr(const BoardSnapshot& s, int disk, int id);

} // namespace qvsim
