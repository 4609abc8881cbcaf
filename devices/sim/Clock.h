#pragma once
// Time source of the simulated board. The watchdog counts in monotonic milliseconds, which every
// process of the machine shares (CLOCK_MONOTONIC), so one process can reload it and another see it
// run out; tone, write and reset times are wall-clock Unix milliseconds for people to read.
#include <atomic>
#include <cstdint>

namespace qv::sim {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t MonotonicMs() const = 0;
    virtual std::int64_t UnixMs() const = 0;
};

// The machine's clocks.
class SystemClock final : public Clock {
public:
    std::int64_t MonotonicMs() const override;
    std::int64_t UnixMs() const override;
};

// A clock the test moves by hand; both readings advance together.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t monotonicMs = 1'000'000, std::int64_t unixMs = 1'700'000'000'000)
        : m_mono(monotonicMs), m_unix(unixMs) {}
    std::int64_t MonotonicMs() const override { return m_mono.load(); }
    std::int64_t UnixMs() const override { return m_unix.load(); }
    void Advance(std::int64_t ms) {
        m_mono += ms;
        m_unix += ms;
    }

private:
    std::atomic<std::int64_t> m_mono;
    std::atomic<std::int64_t> m_unix;
};

// The clock the device libraries' boards read: the system clock unless a test has put its own in
// place with SetProcessClock (nullptr restores the system clock). The clock must outlive its use.
const Clock& ProcessClock();
void SetProcessClock(const Clock* clock);

} // namespace qv::sim
