/*
 * Reads the machine's clocks in milliseconds and puts a replaceable process clock behind one fixed
 * object. Because ProcessClock returns the proxy, a reference taken before SetProcessClock still
 * follows the change.
 */
#include "Clock.h"

#include <ctime>

namespace qv::sim {
namespace {

std::int64_t ReadMs(clockid_t id) {
    timespec ts{};
    ::clock_gettime(id, &ts);
    // Fractions of a millisecond are dropped: 2 s and 1,999,999 ns give 2001.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

const SystemClock g_systemClock;
std::atomic<const Clock*> g_processClock{nullptr};

// Forwards to whatever clock is in place at the moment of the reading.
class ProcessClockProxy final : public Clock {
public:
    std::int64_t MonotonicMs() const override { return Current().MonotonicMs(); }
    std::int64_t UnixMs() const override { return Current().UnixMs(); }

private:
    static const Clock& Current() {
        // Loaded once, so the null test and the use see the same pointer.
        const Clock* c = g_processClock.load();
        return c ? *c : g_systemClock;
    }
};

const ProcessClockProxy g_proxy;

} // namespace

std::int64_t SystemClock::MonotonicMs() const {
    return ReadMs(CLOCK_MONOTONIC);
}
std::int64_t SystemClock::UnixMs() const {
    return ReadMs(CLOCK_REALTIME);
}

const Clock& ProcessClock() {
    return g_proxy;
}
void SetProcessClock(const Clock* clock) {
    g_processClock.store(clock);
}

} // namespace qv::sim
