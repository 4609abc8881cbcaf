#pragma once
// The simulated watchdog's countdown, shared by every process of one board through a small file
// mapped beside board.db (board.db-countdown) rather than kept in a row of board.db. The monitor
// reloads the watchdog every second; here a reload is a few stores into shared memory under a
// file lock, not a committed write of the board.
//
// Durability, as the hardware's counter has it: the countdown outlives any process (the kernel
// keeps the shared page, and a process killed while writing it is recovered from), but it is not
// made to survive the machine: a new boot finds the watchdog stopped anyway (BoardStore). board.db
// keeps a copy of the countdown as of its last write of the watchdog, from which the record
// starts when it belongs to no board file yet (a new board, a board.db replaced by another).
//
// The fields are the ones a reload changes: running, periodS, deadlineMs, reloads, lastReloadMs,
// longestGapMs, inRun. Readers take no lock (a sequence count tells a torn read); writers hold the
// lock, which BoardStore also holds across every write transaction of the board, so a reload
// never slips in between an expiry's decision and its commit.
#include "BoardTypes.h"

#include <sys/types.h>

#include <string>

namespace qv::sim {

class WatchdogCountdown {
public:
    WatchdogCountdown() = default;
    ~WatchdogCountdown();
    WatchdogCountdown(const WatchdogCountdown&) = delete;
    WatchdogCountdown& operator=(const WatchdogCountdown&) = delete;

    // Maps the file beside the board at boardPath; false when it cannot be used, and the board
    // then keeps the countdown in its row as before.
    bool Open(const std::string& boardPath);
    void Close();
    bool IsOpen() const { return m_shared != nullptr; }

    // The board file the record was last written for (its device and inode): another means the
    // record must start from the board's row.
    bool BelongsTo(dev_t device, ino_t inode) const;

    // Exclusive among every process of the board, waited for at most the thread's store wait
    // limit (platform/StoreWait.h). Nestable on one object.
    bool Lock();
    void Unlock();

    // The countdown's fields into row; the others are left as they are.
    void ReadInto(WatchdogRow& row);
    // Only under Lock.
    void Write(const WatchdogRow& row, dev_t device, ino_t inode);

private:
    struct Shared;
    void RecoverTornWrite();

    int m_fd = -1;
    Shared* m_shared = nullptr;
    int m_lockDepth = 0;
};

} // namespace qv::sim
