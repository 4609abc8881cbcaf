#pragma once
// Hard-disk turn-off: the disks of the mirror set go to standby after an idle time. Each poll
// counts one idle second; the disks go to standby on the poll after the count reached the limit,
// that is after limit + 1 idle polls, and the count starts again. Pure.

namespace qv::monitor {

// Idle seconds when the system gives none (NT 4 "Turnoff" or the NT 5 power scheme unreadable,
// and every later version).
inline constexpr unsigned long kDefaultTurnOffSeconds = 300;

struct IdlePoll {
    unsigned int count; // the idle count after this poll
    bool standby;       // put the disks to standby now
};

// limit 0 means never: the count stays 0. bActivity: the disks were busy, or the driver could not
// say; either restarts the count.
IdlePoll CountIdlePoll(unsigned long limit, unsigned int count, bool bActivity);

} // namespace qv::monitor
