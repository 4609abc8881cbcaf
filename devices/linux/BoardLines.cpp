#include "BoardLines.h"

#include "Report.h"

namespace qv::hw {
namespace {

bool IsOutput(LineRole role) {
    return role == LineRole::Alarm || role == LineRole::Lamp || role == LineRole::Dout ||
           role == LineRole::IdeError;
}

} // namespace

bool BoardLines::Check(DescriptionFault& fault) {
    for (const auto& [role, spec] : m_specs) {
        const std::optional<unsigned> count = m_port.LineCount(spec.chip);
        if (!count) {
            fault = {spec.line, "gpio chip \"" + spec.chip + "\" not found"};
            return false;
        }
        if (spec.offset >= *count) {
            fault = {spec.line, "line " + std::to_string(spec.offset) + " out of range: " + spec.chip +
                                    " has " + std::to_string(*count) + " lines"};
            return false;
        }
    }
    return true;
}

GpioLine* BoardLines::Line(LineRole role) {
    const auto spec = m_specs.find(role);
    if (spec == m_specs.end())
        return nullptr;
    std::unique_ptr<GpioLine>& line = m_lines[static_cast<std::size_t>(role)];
    if (!line) {
        line =
            m_port.Request(spec->second.chip, spec->second.offset, IsOutput(role), spec->second.activeLow, 0);
        if (!line)
            ReportOnce(spec->second.chip + " line " + std::to_string(spec->second.offset) + " (" +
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
    return line && line->Set(value ? 1 : 0);
}

} // namespace qv::hw
