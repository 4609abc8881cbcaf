/*
 * Attach fixes the path and leaves the line closed; after MarkOpen, Driver finds the calling
 * thread's board for that path.
 */
#include "DeviceLine.h"

#include "Board.h"

namespace qv::sim {

BoardDriver* DeviceLine::Attach() {
    m_open = false;
    m_path = Board::DefaultPath();
    Board* board = Board::ForThread(m_path);
    return board ? &board->Driver() : nullptr;
}

BoardDriver* DeviceLine::Driver() const {
    if (!m_open)
        return nullptr;
    Board* board = Board::ForThread(m_path);
    return board ? &board->Driver() : nullptr;
}

} // namespace qv::sim
