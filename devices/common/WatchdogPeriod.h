#pragma once
// The period the board's watchdog device took, for what the monitor shows: a device that refuses
// the period the monitor reloads keeps its own, and that one is in force.
#include <optional>

namespace qv::dev {

// Nullopt when no driver is open or the board knows no other period than the one reloaded.
std::optional<int> WatchdogPeriodInForce();

} // namespace qv::dev
