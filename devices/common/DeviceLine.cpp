#include "DeviceLine.h"

#include "BoardBackend.h"

#include <array>
#include <atomic>

namespace qv::dev {
namespace {

std::atomic<std::uint64_t> g_attachments{0};

// The boards this thread found for the lines it called last, by the lines' attachments. A
// backend keeps the board it gave a thread for as long as the thread lives (BoardBackend.h), and
// an attachment's number is never given again, so an entry found is that line's board on this
// thread; a line attached anew has a new number. So a driver call asks the backend once per line
// and thread, not once per call; the few lines of a poll (monitoring, mirror, SMART) fit.
struct ThreadBoards {
    struct Entry {
        std::uint64_t attachment = 0;
        BoardInterface* board = nullptr;
    };
    std::array<Entry, 4> entries{};
    std::size_t next = 0; // the entry replaced next

    BoardInterface* Find(std::uint64_t attachment) const {
        for (const Entry& e : entries)
            if (e.attachment == attachment)
                return e.board;
        return nullptr;
    }
    void Keep(std::uint64_t attachment, BoardInterface* board) {
        entries[next] = {attachment, board};
        next = (next + 1) % entries.size();
    }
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
    if (BoardInterface* board = t_boards.Find(m_attachment))
        return board;
    BoardInterface* board = ProcessBackend().ForThread(m_where);
    if (board) // none is not kept: the next call asks again
        t_boards.Keep(m_attachment, board);
    return board;
}

} // namespace qv::dev
