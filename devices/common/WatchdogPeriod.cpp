/*
 * Finds the board interface by the name of the last opened board and asks it for the period; an
 * empty name skips the lookup.
 */
#include "WatchdogPeriod.h"

#include "BoardBackend.h"
#include "DeviceLine.h"

namespace qv::dev {

std::optional<int> WatchdogPeriodInForce() {
    const std::string where = LastOpenedBoard();
    BoardInterface* board = where.empty() ? nullptr : ProcessBackend().ForThread(where);
    int seconds = 0;
    if (!board || !board->WdtPeriodInForce(seconds))
        return std::nullopt;
    return seconds;
}

} // namespace qv::dev
