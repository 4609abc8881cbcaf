#pragma once
// The board's digital lines as the description gives them. A line is requested the first time it
// is used and held from then on, so a program that only opens the driver (the settings program)
// takes no line from the monitor. Outputs start off. A chip that is missing or may not be opened
// fails only the lines it serves, told once with the real reason; a line not had is asked for
// again at its next use (a module loaded late, a right given meanwhile).
#include "BoardDescription.h"
#include "GpioPort.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::hw {

class BoardLines {
public:
    BoardLines(GpioPort& port, const std::map<LineRole, LineEntry>& described)
        : m_port(port), m_described(described) {}

    // Every described line is in its chip's range; false with the fault (and its line). A chip
    // that cannot be opened is no fault of the description: it is in unreachable, one entry for
    // each chip, naming its lines.
    bool Check(DescriptionFault& fault, std::vector<DescriptionFault>& unreachable);

    // One poll of the board (nestable): a line's level is read once in it, as the poll takes the
    // board at one moment (an input's event and its level agree); driving a line forgets its level.
    void BeginPoll();
    void EndPoll();

    bool Has(LineRole role) const { return m_described.count(role) != 0; }
    bool Get(LineRole role, int& value);
    bool Set(LineRole role, int value);

private:
    GpioLine* Line(LineRole role);

    GpioPort& m_port;
    const std::map<LineRole, LineEntry>& m_described; // the description's lines, by role
    std::array<std::unique_ptr<GpioLine>, kLineRoleCount> m_lines;
    int m_pollDepth = 0;
    std::array<std::optional<int>, kLineRoleCount> m_polled; // read in this poll
};

} // namespace qv::hw
