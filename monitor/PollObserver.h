#pragma once
// Told at the end of every poll what the poll read and knew (its snapshot), after its last step
// and before its context is let go, so an observer's own driver reads are still the poll's.
#include "monitor/MetricsSnapshot.h"

namespace qv::monitor {

class PollObserver {
public:
    virtual ~PollObserver() = default;
    virtual void PollEnded(const MetricsSnapshot& snapshot) = 0;
};

} // namespace qv::monitor
