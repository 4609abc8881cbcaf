#pragma once
// The metrics file's text: the Prometheus text exposition format (version 0.0.4), a "# HELP" and a
// "# TYPE" line for every family, labels by channel name. Readings that were not made have no
// sample. Pure, so tests compare the text and promtool checks it.
#include "monitor/MetricsSnapshot.h"

#include <string>

namespace qv::monitor {

std::string FormatMetrics(const MetricsSnapshot& snapshot);

// A label value as the format writes it: backslash, double quote and line feed escaped; other
// control characters and bytes outside ASCII become "?", so the file stays valid UTF-8.
std::string EscapeLabelValue(const std::string& value);

} // namespace qv::monitor
