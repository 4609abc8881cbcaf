/*
 * Counts the watchdog down on a row the caller owns, with no clock or storage of its own. A reload
 * sets the deadline; a later settle compares it with the time passed in and reports the expiry's
 * effects.
 */
#include "WatchdogRule.h"

#include <algorithm>

namespace qv::sim {

bool WatchdogDue(const WatchdogRow& w, std::int64_t nowMs) {
    return w.running != 0 && nowMs >= w.deadlineMs;
}

std::int64_t WatchdogLeftMs(const WatchdogRow& w, std::int64_t nowMs) {
    return w.running ? std::max<std::int64_t>(0, w.deadlineMs - nowMs) : 0;
}

WatchdogExpiry SettleWatchdog(WatchdogRow& w, std::int64_t nowMs, std::int64_t nowUnixMs) {
    WatchdogExpiry e;
    if (!WatchdogDue(w, nowMs))
        return e;
    e.expired = true;
    e.atMs = w.deadlineMs;
    e.lamp = w.maskLamp == 0;
    e.alarm = w.maskAlarm == 0;
    e.reset = w.maskReset == 0;
    // Clearing this makes WatchdogDue false, so settling again counts nothing twice.
    w.running = 0;
    w.inRun = 0;
    w.timeout = 1;
    ++w.expiries;
    w.lastExpiryMs = e.atMs;
    if (e.reset) {
        ++w.resets;
        // Dates the reset at the deadline: settled 300 ms late, it is nowUnixMs minus 300.
        w.lastResetUnixMs = nowUnixMs - (nowMs - e.atMs);
    }
    return e;
}

void ReloadWatchdog(WatchdogRow& w, int seconds, std::int64_t nowMs) {
    // Only gaps within one run count; a stop or an expiry ends the run.
    if (w.inRun && w.running)
        w.longestGapMs = std::max(w.longestGapMs, nowMs - w.lastReloadMs);
    ++w.reloads;
    w.lastReloadMs = nowMs;
    w.running = 1;
    w.inRun = 1;
    w.periodS = seconds;
    w.deadlineMs = nowMs + static_cast<std::int64_t>(seconds) * 1000;
}

void StopWatchdog(WatchdogRow& w) {
    w.running = 0;
    w.inRun = 0;
}

} // namespace qv::sim
