#pragma once
// How long a call on one of the system's stores (registry.db, eventlog.db, board.db) may wait for
// a lock another connection holds; read at every wait.
//
// The default suits a window thread: qvwatch reloads the hardware watchdog once a poll, and the
// shortest watchdog period is 5 s, so a poll must never wait long on a store. Tools, which serve
// one request and exit, and worker threads that write on their behalf wait longer, so a store
// that another writer keeps busy for a moment never fails them.
#include <chrono>

namespace qv {

inline constexpr std::chrono::milliseconds kWindowStoreWait{200};
inline constexpr std::chrono::milliseconds kToolStoreWait{10000};

// The limit of every thread of the process that has none of its own.
void SetStoreWaitLimit(std::chrono::milliseconds limit);
// The calling thread's own limit, in place of the process's.
void SetThreadStoreWaitLimit(std::chrono::milliseconds limit);
// The limit that applies to the calling thread.
std::chrono::milliseconds StoreWaitLimit();

} // namespace qv
