#pragma once
// A device library's hold on the board: which board file its handle was opened on and whether
// the handle is open. Each call finds the calling thread's connection to that file, so an object
// may be used from any thread, and calls on a handle that is not open fail.
#include <string>

namespace qv::sim {

class BoardDriver;

class DeviceLine {
public:
    // Reaches the board of the present state folder for an open call; null when there is none.
    // The line stays closed until MarkOpen.
    BoardDriver* Attach();
    void MarkOpen() { m_open = true; }
    void Close() { m_open = false; }
    bool IsOpen() const { return m_open; }
    // The driver for a call on the open handle; null when the handle is not open.
    BoardDriver* Driver() const;

private:
    std::string m_path;
    bool m_open = false;
};

} // namespace qv::sim
