#pragma once
// What the monitor and the settings program both do first and last, in the original's order.
#include "platform/WinTypes.h"

namespace qv {

enum class StartCheck { Passed, AlreadyRunning, SocketsFailed };

// One instance per machine: another one holding mutexName ends this start (the handle of the
// check stays open until this process ends, as the original left it); then the socket library;
// then every missing setting gets its default, before anything reads one. *mutex: this instance's
// mutex, once the first check passed. The caller shows the box of a failed check.
StartCheck StartProgram(const char* mutexName, HANDLE* mutex);

// The termination signals back to the system's handling, and the mutex (when there is one) released.
void EndProgram(HANDLE mutex);

} // namespace qv
