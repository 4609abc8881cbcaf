#include "DeviceLine.h"

#include "BoardBackend.h"

#include <array>
#include <atomic>

namespace qv::dev {
namespace {

std::atomic<std::uint64_t> g_attachments{0};

// The boards this thread found for the lines it called, by the lines' attachments. A backend
// keeps the board it gave a thread for as long as the thread lives (BoardBackend.h), and an
// attachment's number is never given again, so an entry found is that line's board on this
// thread; a line attached anew has a new number. So a driver call asks the backend once per line
// and thread, not once per call. An entry's place is its number's: the few lines of a poll
// (monitoring, mirror, SMART), attached one after another, take places of their own.
struct ThreadBoards {
    struct Entry {
        std::uint64_t attachment = 0;
        BoardInterface* board = nullptr;
    };
    std::array<Entry, 8> entries{};

    Entry& At(std::uint64_t attachment) { return entries[attachment % entries.size()]; }
};

thread_local ThreadBoards t_boards;

} // namespace

BoardInterface* DeviceLine::Attach() {
    m_open = false;
    BoardBackend& backend = ProcessBackend();
    m_where = backend.Locate();
    m_attachment = ++g_attachments;
    return backend.ForThread(m_where);
}

BoardInterface* DeviceLine::Board() const {
    if (!m_open)
        return nullptr;
    ThreadBoards::Entry& kept = t_boards.At(m_attachment);
    if (kept.attachment == m_attachment && kept.board)
        return kept.board;
    BoardInterface* board = ProcessBackend().ForThread(m_where);
    if (board) // none is not kept: the next call asks again
        kept = {m_attachment, board};
    return board;
}

} // namespace qv::dev
