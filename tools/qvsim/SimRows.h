/*
 * Finds the part of a snapshot that belongs to a row type, so that code for a column can be
 * written once for several row types. RowIn and SlotOf both choose by type at compile time and
 * must agree: a row that RowIn looks up by index needs a kind other than None.
 */
#pragma once
// Where qvsim finds a board row in a snapshot, and which kind of '#' numbers the rows of a table.
#include "SimKeyTable.h"

#include <type_traits>

namespace qvsim {

inline const qv::sim::ChannelRow& Ch(const BoardSnapshot& s, int c) {
    return s.channels[static_cast<size_t>(c)];
}
inline const qv::sim::OutputRow& Out(const BoardSnapshot& s, int o) {
    return s.outputs[static_cast<size_t>(o)];
}
inline const qv::sim::DiskRow& Disk(const BoardSnapshot& s, int d) {
    return s.disks[static_cast<size_t>(d)];
}

// The index is ignored for the watchdog, board and mirror, which have one row each.
template <class Row> const Row& RowIn(const BoardSnapshot& s, int index) {
    if constexpr (std::is_same_v<Row, qv::sim::ChannelRow>)
        return Ch(s, index);
    else if constexpr (std::is_same_v<Row, qv::sim::OutputRow>)
        return Out(s, index);
    else if constexpr (std::is_same_v<Row, qv::sim::DiskRow>)
        return Disk(s, index);
    else if constexpr (std::is_same_v<Row, qv::sim::WatchdogRow>)
        return s.watchdog;
    else if constexpr (std::is_same_v<Row, qv::sim::BoardRow>)
        return s.board;
    else
        return s.mirror;
}

// Channel rows are numbered as readings, so event-only channels are not accepted for their
// columns.
template <class Row> constexpr Slot SlotOf() {
    if constexpr (std::is_same_v<Row, qv::sim::ChannelRow>)
        return Slot::Reading;
    else if constexpr (std::is_same_v<Row, qv::sim::OutputRow>)
        return Slot::Output;
    else if constexpr (std::is_same_v<Row, qv::sim::DiskRow>)
        return Slot::Disk;
    else
        return Slot::None;
}

} // namespace qvsim
