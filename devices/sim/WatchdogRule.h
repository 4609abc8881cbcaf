#pragma once
// The watchdog's counting, as pure steps on its row. The board stores the row and applies the
// effects of an expiry; these functions only decide.
#include "BoardTypes.h"

#include <cstdint>

namespace qv::sim {

inline constexpr int kWatchdogMinSeconds = 1;
inline constexpr int kWatchdogMaxSeconds = 255; // an 8-bit counter

// What an expiry does, by the masks in force when it happened.
struct WatchdogExpiry {
    bool expired = false;
    std::int64_t atMs = 0; // monotonic moment it ran out
    bool lamp = false;     // switch the lamp output on
    bool alarm = false;    // switch the alarm output on
    bool reset = false;    // reset the machine
};

bool WatchdogDue(const WatchdogRow& w, std::int64_t nowMs);
std::int64_t WatchdogLeftMs(const WatchdogRow& w, std::int64_t nowMs); // 0 when stopped

// Runs the watchdog out when its time has come: stops it, latches the timeout, counts the expiry
// and, with the reset not masked, the hardware reset at the moment it happened.
WatchdogExpiry SettleWatchdog(WatchdogRow& w, std::int64_t nowMs, std::int64_t nowUnixMs);

// A reload: starts or continues the countdown from seconds and keeps the reload statistics.
// seconds must be within kWatchdogMinSeconds..kWatchdogMaxSeconds (the caller checks).
void ReloadWatchdog(WatchdogRow& w, int seconds, std::int64_t nowMs);

void StopWatchdog(WatchdogRow& w);

} // namespace qv::sim
