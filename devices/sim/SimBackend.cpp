/*
 * Passes the default board path and each thread's board driver on through the device libraries'
 * backend interface.
 */
#include "SimBackend.h"

#include "Board.h"

namespace qv::sim {

std::string SimBackend::Locate() {
    return Board::DefaultPath();
}

dev::BoardInterface* SimBackend::ForThread(const std::string& where) {
    Board* board = Board::ForThread(where);
    return board ? &board->Driver() : nullptr;
}

} // namespace qv::sim
