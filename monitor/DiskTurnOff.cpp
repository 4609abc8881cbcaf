/*
 * Counts idle polls towards standby: with limit 2, counts 0 and 1 become 1 and 2, and count 2
 * gives standby.
 */
#include "monitor/DiskTurnOff.h"

namespace qv::monitor {

IdlePoll CountIdlePoll(unsigned long limit, unsigned int count, bool bActivity) {
    if (limit == 0 || bActivity)
        return {0, false};
    if (limit > count)
        return {count + 1, false};
    return {0, true};
}

} // namespace qv::monitor
