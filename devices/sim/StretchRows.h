#pragma once
// The rows of board.db read in one stretch of a poll's reading (BoardStore::BeginStretch), so each
// is read once in it. They hold only while the stretch's read transaction does: its snapshot.
#include "BoardTypes.h"
#include "Call.h"

#include <array>
#include <bitset>
#include <optional>

namespace qv::sim {

struct StretchRows {
    std::array<std::optional<ChannelRow>, kChannelCount> channels;
    std::optional<WatchdogRow> watchdog;
    std::array<std::optional<OutputRow>, kOutputSlots> outputs;
    std::optional<BoardRow> board;
    std::optional<MirrorRow> mirror;
    std::array<std::optional<DiskRow>, kDiskCount> disks;
    std::optional<std::bitset<kCallCount>> failing; // the calls made to fail

    // Where the row of that id is kept; null for rows not kept (tones) and for an id out of range.
    template <class Row> std::optional<Row>* Slot(int id);
};

template <class Row> std::optional<Row>* StretchRows::Slot(int) {
    return nullptr;
}
template <> inline std::optional<ChannelRow>* StretchRows::Slot(int id) {
    return id >= 0 && id < kChannelCount ? &channels[static_cast<size_t>(id)] : nullptr;
}
template <> inline std::optional<WatchdogRow>* StretchRows::Slot(int id) {
    return id == 1 ? &watchdog : nullptr;
}
template <> inline std::optional<OutputRow>* StretchRows::Slot(int id) {
    return id >= 0 && id < kOutputSlots ? &outputs[static_cast<size_t>(id)] : nullptr;
}
template <> inline std::optional<BoardRow>* StretchRows::Slot(int id) {
    return id == 1 ? &board : nullptr;
}
template <> inline std::optional<DiskRow>* StretchRows::Slot(int id) {
    return id >= 0 && id < kDiskCount ? &disks[static_cast<size_t>(id)] : nullptr;
}
template <> inline std::optional<MirrorRow>* StretchRows::Slot(int id) {
    return id == 1 ? &mirror : nullptr;
}

} // namespace qv::sim
