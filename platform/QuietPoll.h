#pragma once
// Whether the monitor's poll does only the work that changes something: controls touched only
// when their text or state changes, the board's reads of one poll in one transaction, a setting
// read once per poll. On unless QV_QUIET_POLL=0, which brings back the plain path (every control
// set, every call its own transaction, every setting read afresh), so the saving can be measured
// on the same build. Both paths keep every poll's view of the settings and the board current.
namespace qv {

bool QuietPoll();
// Switches it for the process (benchmarks that compare both paths in one run). Change it only
// between polls.
void SetQuietPoll(bool on);

} // namespace qv
