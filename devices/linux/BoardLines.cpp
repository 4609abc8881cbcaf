/*
 * Gives access to the board's digital lines by role, as the description assigned them. Check
 * compares the description with the chips, while Line requests a line from the port at its first
 * use and keeps it for Get and Set. Between BeginPoll and EndPoll each value read is remembered,
 * so that repeated Gets of a role in one poll agree.
 */
#include "BoardLines.h"

#include "Report.h"

#include <cerrno>
#include <cstring>
#include <map>

namespace qv::hw {
namespace {

// The remaining roles, the two inputs and the backlight failure, are requested as inputs.
bool IsOutput(LineRole role) {
    return role == LineRole::Alarm || role == LineRole::Lamp || role == LineRole::Dout ||
           role == LineRole::IdeError;
}

} // namespace

bool BoardLines::Check(DescriptionFault& fault, std::vector<DescriptionFault>& unreachable) {
    // Gathers the roles by chip, so a chip that cannot be opened gives one message: with alarm and
    // lamp on it, the text ends in "its lines fail: alarm, lamp". Such a chip does not make Check
    // return false.
    std::map<std::string, std::pair<DescriptionFault, std::string>> chips; // chip: its fault, its lines
    for (const auto& [role, entry] : m_described) {
        int error = 0;
        const std::optional<unsigned> count = m_port.LineCount(entry.chip, error);
        if (!count) {
            auto& [chipFault, lines] = chips[entry.chip];
            if (lines.empty())
                chipFault = {entry.line, "gpio chip \"" + entry.chip + "\" " +
                                             (error == ENOENT ? std::string("not found")
                                                              : "cannot be opened: " +
                                                                    std::string(std::strerror(error)))};
            lines += (lines.empty() ? "" : ", ") + std::string(LineRoleKey(role));
            continue;
        }
        // Offsets count from 0, so a chip with 8 lines has 0 to 7. This fault ends the check
        // before anything is added to unreachable.
        if (entry.offset >= *count) {
            fault = {entry.line, "line " + std::to_string(entry.offset) + " out of range: " + entry.chip +
                                     " has " + std::to_string(*count) + " lines"};
            return false;
        }
    }
    for (const auto& [chip, problem] : chips)
        unreachable.push_back(
            {problem.first.line, problem.first.reason + "; its lines fail: " + problem.second});
    return true;
}

GpioLine* BoardLines::Line(LineRole role) {
    const auto found = m_described.find(role);
    if (found == m_described.end())
        return nullptr;
    std::unique_ptr<GpioLine>& line = m_lines[static_cast<std::size_t>(role)];
    // A failed request leaves the slot empty, so the next use tries again.
    if (!line) {
        int error = 0;
        line = m_port.Request(found->second.chip, found->second.offset, IsOutput(role),
                              found->second.activeLow, 0, error);
        if (!line)
            ReportOnce(found->second.chip + " line " + std::to_string(found->second.offset) + " (" +
                       LineRoleKey(role) + ") cannot be had: " + std::strerror(error));
    }
    return line.get();
}

void BoardLines::BeginPoll() {
    // Polls may nest; the outermost one alone clears the values, while the port is told of every
    // level.
    if (m_pollDepth++ == 0)
        m_polled.fill(std::nullopt);
    m_port.BeginPoll();
}

void BoardLines::EndPoll() {
    // An end without a begin is ignored, which keeps the depth from going below zero.
    if (m_pollDepth == 0)
        return;
    if (--m_pollDepth == 0)
        m_polled.fill(std::nullopt);
    m_port.EndPoll();
}

bool BoardLines::Get(LineRole role, int& value) {
    std::optional<int>& polled = m_polled[static_cast<std::size_t>(role)];
    if (polled) {
        value = *polled;
        return true;
    }
    GpioLine* line = Line(role);
    if (!line || !line->Get(value))
        return false;
    // Failed reads are not remembered, and outside a poll nothing is, so those Gets go to the line
    // again.
    if (m_pollDepth > 0)
        polled = value;
    return true;
}

bool BoardLines::Set(LineRole role, int value) {
    // Dropped before the write, whether or not that succeeds, so a Get later in the same poll
    // reads the line and not the old value.
    m_polled[static_cast<std::size_t>(role)].reset();
    GpioLine* line = Line(role);
    return line && line->Set(value ? 1 : 0);
}

} // namespace qv::hw
