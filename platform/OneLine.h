#pragma once
// Texts from outside (names in a store, messages) shown in one line: control characters are
// written as \xNN, so a line end in a name can neither break nor forge a line of a message.
#include <string>
#include <string_view>

namespace qv {

std::string OneLine(std::string_view text);

} // namespace qv
