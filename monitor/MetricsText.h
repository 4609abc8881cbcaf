#pragma once
// The metrics file's text: the Prometheus text exposition format (version 0.0.4), a "# HELP" and a
// "# TYPE" line for every family, labels by channel name. Readings that were not made have no
// sample. Pure, so tests compare the text and promtool checks it.
#include "monitor/MetricsSnapshot.h"

#include <array>
#include <string>

namespace qv::monitor {

std::string FormatMetrics(const MetricsSnapshot& snapshot);

// The same text, poll after poll: a group of families whose part of the snapshot equals the last
// one's keeps the text it had, and the buffers are kept from one file to the next. The text
// stays valid until the next Format.
class MetricsFormatter {
public:
    const std::string& Format(const MetricsSnapshot& snapshot);

private:
    static constexpr std::size_t kGroups = 5; // channels, watchdog, mirror, SMART, status and outputs
    std::array<std::string, kGroups> m_groups;
    MetricsSnapshot m_last;
    bool m_formatted = false;
    std::string m_text;    // the groups' texts, joined again only when one of them changed
    std::string m_scratch; // a group formatted anew
};

// A label value as the format writes it: backslash, double quote and line feed escaped; other
// control characters and bytes outside ASCII become "?", so the file stays valid UTF-8.
std::string EscapeLabelValue(const std::string& value);

} // namespace qv::monitor
