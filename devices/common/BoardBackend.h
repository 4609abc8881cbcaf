#pragma once
// The backend of a process: where the device libraries' boards come from. It is chosen once, at
// the first use (the first driver open), and kept for the life of the process.
#include "devices/common/BoardInterface.h"

#include <memory>
#include <string>

namespace qv::dev {

class BoardBackend {
public:
    virtual ~BoardBackend() = default;

    // Names the board an open call reaches now (the simulated board: its file in the present
    // state folder), so later calls on that handle find the same board.
    virtual std::string Locate() = 0;
    // The calling thread's way to the board named by Locate; null when it cannot be reached now
    // (the next call tries again). A board given to a thread stays that thread's board for where
    // for as long as the thread lives: the lines keep it (DeviceLine.cpp).
    virtual BoardInterface* ForThread(const std::string& where) = 0;
    // The backend drives real hardware, where there is one panel per machine.
    virtual bool DrivesHardware() const { return false; }
};

// The process's backend, chosen by ChooseBackend at the first call.
BoardBackend& ProcessBackend();

// Puts backend in place before anything has chosen one (tests; a program that knows its board);
// false, and backend dropped, once the process has its backend.
bool UseBackend(std::unique_ptr<BoardBackend> backend);

// The process's backend drives real hardware (the Linux backend), where the monitor's guard is
// machine-wide; false on the simulated board.
bool OnRealHardware();

// The one place the backend is chosen (devices/choice/BackendChoice.cpp, the library
// qvbackendchoice, the only one that knows both backends).
std::unique_ptr<BoardBackend> ChooseBackend();

} // namespace qv::dev
