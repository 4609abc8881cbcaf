#pragma once
// `qvsim show`: the whole board as text for people.
#include "devices/sim/BoardTypes.h"

#include <string>

namespace qvsim {

std::string ShowBoard(const qv::sim::BoardSnapshot& board, const std::string& path);

} // namespace qvsim
