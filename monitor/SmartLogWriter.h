#pragma once
// Writes the SMART log files on a thread of its own, so that a slow or hung disk never holds the
// poll past a bounded wait: the window thread hands a check over and waits at most a few hundred
// milliseconds for its result. A check still under way after the wait counts as written; should it
// fail later, the next Append reports that failure. Checks are written in the order given.
#include "monitor/SmartLogFile.h"
#include "platform/Worker.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace qv::monitor {

class SmartLogWriter {
public:
    using AppendFunction = std::function<SmartLogResult(const SmartLogCheck&)>;

    // Checks that may wait behind one the disk holds up; beyond them a check is refused.
    static constexpr std::size_t kMaxWaiting = 4;

    explicit SmartLogWriter(AppendFunction append = AppendSmartLog);
    // Writes the checks still waiting, then ends its thread.
    ~SmartLogWriter() = default;
    SmartLogWriter(const SmartLogWriter&) = delete;
    SmartLogWriter& operator=(const SmartLogWriter&) = delete;

    // The check's result when it was written within wait; Written when it is still under way;
    // NotOpened at once when kMaxWaiting checks already wait. An earlier check that failed after
    // its wait makes this result its failure.
    SmartLogResult Append(SmartLogCheck check, std::chrono::milliseconds wait);

private:
    const AppendFunction m_append;
    std::mutex m_mutex;
    std::optional<SmartLogResult> m_lateFailure; // of a check that ended after its wait
    Worker m_worker;                             // last: its jobs end before the members above go
};

} // namespace qv::monitor
