#include "PollScope.h"

#include "BoardBackend.h"
#include "DeviceLine.h"

namespace qv::dev {

PollScope::PollScope() {
    const std::string where = LastOpenedBoard();
    if (where.empty())
        return; // no driver open: no call of the poll reaches a board
    m_board = ProcessBackend().ForThread(where);
    if (m_board)
        m_board->BeginPoll();
}

PollScope::~PollScope() {
    if (m_board)
        m_board->EndPoll();
}

} // namespace qv::dev
