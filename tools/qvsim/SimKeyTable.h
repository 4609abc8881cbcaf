#pragma once
// The table of qvsim's keys: each key's pattern, the kinds of its '#' parts, how it is read and,
// for the keys the operator may change, how its value is checked and set. A key that shows one
// column of the board takes its name from the board's description of that column.
#include "SimValues.h"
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

using Getter = std::function<std::string(const BoardSnapshot&, const KeyArgs&)>;
using Setter = std::optional<Change> (*)(const KeyArgs&, std::string_view, std::string&);

struct Key {
    const char* pattern;
    Slot first;
    Slot second;
    Getter get; // null: an attribute key, read by its field
    Setter set; // null: read-only
    const char* help;
};

// Throws std::logic_error when the table and the board's description of its columns disagree.
const std::vector<Key>& KeyTable();

std::optional<qv::sim::AttributeEntry> FindAttr(const BoardSnapshot& s, int disk, int id);

} // namespace qvsim
