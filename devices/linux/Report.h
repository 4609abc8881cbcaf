#pragma once
// What the Linux backend cannot do that it appears to (a description at fault, a device that
// refuses) goes to standard error and syslog, once per process for each distinct text, so a
// failure repeated every poll is told once and not every second.
#include <string>

namespace qv::hw {

// Returns true when the text was told now, false when it had been told before.
bool ReportOnce(const std::string& text);

} // namespace qv::hw
