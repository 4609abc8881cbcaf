#pragma once
// A device library's hold on the board: which board its handle was opened on and whether the
// handle is open. Each call finds the calling thread's way to that board, so an object may be
// used from any thread, and calls on a handle that is not open fail.
#include <cstdint>
#include <string>

namespace qv::dev {

class BoardInterface;

class DeviceLine {
public:
    // Reaches the board for an open call; null when there is none. The line stays closed until
    // MarkOpen.
    BoardInterface* Attach();
    void MarkOpen() { m_open = true; }
    void Close() { m_open = false; }
    bool IsOpen() const { return m_open; }
    // The board for a call on the open handle; null when the handle is not open.
    BoardInterface* Board() const;

private:
    std::string m_where;
    std::uint64_t m_attachment = 0; // names this Attach among every one of the process
    bool m_open = false;
};

} // namespace qv::dev
