#pragma once
// The settings program's message boxes, as one table: start-up (1, 2), driver check (3, 4), the
// watchdog timeout out of range (5), the question on closing with changes (6), and a save the
// settings store refused (7) or settings it could not read (8). Each is a CQV_MdlMsgbox without owner.

#include "core/MessageText.h"

namespace qv::config {

enum class Message {
    AlreadyRunning = 1,
    SocketsFailed = 2,
    DriverNotFound = 3,
    DriverTooOld = 4,
    TimeoutOutOfRange = 5,
    SaveChanges = 6,
    SaveFailed = 7, // not among the original's boxes: a save the store refused is told once,
    ReadFailed = 8, // and so are settings it could not read at start-up
};

using qv::kFirstButton;  // "OK" or "Yes"
using qv::kSecondButton; // "No"

// Shows the box and returns DoModal's result.
int ShowMessage(Message message);

} // namespace qv::config
