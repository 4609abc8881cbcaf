#pragma once
// The simulated board as the backend of the device libraries: a board is named by its file, and
// each thread reaches it through a connection of its own (Board::ForThread).
#include "devices/common/BoardBackend.h"

namespace qv::sim {

class SimBackend final : public dev::BoardBackend {
public:
    std::string Locate() override;
    dev::BoardInterface* ForThread(const std::string& where) override;
};

} // namespace qv::sim
