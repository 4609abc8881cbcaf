/*
 * Checks the described lines against their chips and carries values to and from them. Get and Set
 * both go through Line, which requests a line on first use and keeps it in m_lines. A failed
 * request leaves the slot empty, so the next use tries again, and the caller gets false.
 */
#include "BoardLines.h"

#include "Report.h"

namespace qv::hw {
namespace {

// Decides the direction Line requests; a role not named here becomes an input.
bool IsOutput(LineRole role) {
    return role == LineRole::Alarm || role == LineRole::Lamp || role == LineRole::Dout ||
           role == LineRole::IdeError;
}

} // namespace

bool BoardLines::Check(DescriptionFault& fault) {
    for (const auto& [role, entry] : m_described) {
        const std::optional<unsigned> count = m_port.LineCount(entry.chip);
        if (!count) {
            fault = {entry.line, "gpio chip \"" + entry.chip + "\" not found"};
            return false;
        }
        // Offsets start at 0: a chip with 8 lines has 0 to 7, so 8 is refused.
        if (entry.offset >= *count) {
            fault = {entry.line, "line " + std::to_string(entry.offset) + " out of range: " + entry.chip +
                                     " has " + std::to_string(*count) + " lines"};
            return false;
        }
    }
    return true;
}

GpioLine* BoardLines::Line(LineRole role) {
    const auto found = m_described.find(role);
    if (found == m_described.end())
        return nullptr;
    std::unique_ptr<GpioLine>& line = m_lines[static_cast<std::size_t>(role)];
    if (!line) {
        line = m_port.Request(found->second.chip, found->second.offset, IsOutput(role),
                              found->second.activeLow, 0);
        if (!line)
            ReportOnce(found->second.chip + " line " + std::to_string(found->second.offset) + " (" +
                       LineRoleKey(role) + ") cannot be had: busy, missing or not permitted");
    }
    return line.get();
}

bool BoardLines::Get(LineRole role, int& value) {
    GpioLine* line = Line(role);
    return line && line->Get(value);
}

bool BoardLines::Set(LineRole role, int value) {
    GpioLine* line = Line(role);
    // Anything but 0 switches the line on.
    return line && line->Set(value ? 1 : 0);
}

} // namespace qv::hw
