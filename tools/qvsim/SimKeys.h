#pragma once
// qvsim's keys: one dotted name per value of the board, read with `get` and, where the operator
// may change it, written with `set`. A key is parsed and its value checked before the board is
// opened, so a bad key or value never changes anything.
#include "devices/sim/Board.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qvsim {

// A checked change. check (when there is one) looks at a working copy of the board for rules
// between two values, returns an error text or an empty one, and makes its change on the copy,
// so the changes of one command are checked in order before any is applied; apply carries the
// change out on the board.
struct Change {
    std::function<std::string(qv::sim::BoardSnapshot&)> check;
    std::function<bool(qv::sim::Board&)> apply;
    std::string what; // key = value, for messages
};

// True when key names a readable value; else error says why.
bool CheckGetKey(std::string_view key, std::string& error);
// The value of key, machine-readable: a number, or a text on one line.
std::string GetKey(const qv::sim::BoardSnapshot& board, std::string_view key);
// The change that sets key to value; nullopt (and error) for a bad or read-only key or bad value.
std::optional<Change> ParseSet(std::string_view key, std::string_view value, std::string& error);
// Every key with its meaning, for the help text.
std::string KeyList();

} // namespace qvsim
