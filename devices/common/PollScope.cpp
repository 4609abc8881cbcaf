#include "PollScope.h"

#include "BoardBackend.h"

namespace qv::dev {

PollScope::PollScope() {
    BoardBackend& backend = ProcessBackend();
    m_board = backend.ForThread(backend.Locate());
    if (m_board)
        m_board->BeginPoll();
}

PollScope::~PollScope() {
    if (m_board)
        m_board->EndPoll();
}

} // namespace qv::dev
