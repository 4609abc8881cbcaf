#pragma once
// Every statement the board's store runs, by name: one table, prepared together when board.db is
// opened, so a mistake in any of them shows at once. The rows' statements come from their table
// descriptions (BoardTables.h); the others are written out in BoardStatements.cpp.
#include "BoardTypes.h"

#include <string>
#include <vector>

namespace qv::sim {

enum class BoardSql {
    FaultIsSet,
    FaultNames,
    FaultSet,
    FaultUnset,
    FaultClear,
    DevWordLoad,
    DevWordSave,
    DevWordsLoad,
    ToneTrim,
    BootIdLoad,
    BootIdSave,
    ChannelLoad,
    ChannelSave,
    WatchdogLoad,
    WatchdogSave,
    OutputLoad,
    OutputSave,
    BoardLoad,
    BoardSave,
    MirrorLoad,
    MirrorSave,
    DiskLoad,
    DiskSave,
    ToneLoad,
    ToneAdd,
    DataVersion,
    Count
};

// The texts, indexed by BoardSql.
const std::vector<std::string>& BoardStatements();

// The statements that load and save the rows of the table holding Row.
template <class Row> struct RowSql;
template <> struct RowSql<ChannelRow> {
    static constexpr BoardSql load = BoardSql::ChannelLoad, save = BoardSql::ChannelSave;
};
template <> struct RowSql<WatchdogRow> {
    static constexpr BoardSql load = BoardSql::WatchdogLoad, save = BoardSql::WatchdogSave;
};
template <> struct RowSql<OutputRow> {
    static constexpr BoardSql load = BoardSql::OutputLoad, save = BoardSql::OutputSave;
};
template <> struct RowSql<BoardRow> {
    static constexpr BoardSql load = BoardSql::BoardLoad, save = BoardSql::BoardSave;
};
template <> struct RowSql<MirrorRow> {
    static constexpr BoardSql load = BoardSql::MirrorLoad, save = BoardSql::MirrorSave;
};
template <> struct RowSql<DiskRow> {
    static constexpr BoardSql load = BoardSql::DiskLoad, save = BoardSql::DiskSave;
};
template <> struct RowSql<ToneRow> {
    static constexpr BoardSql load = BoardSql::ToneLoad, save = BoardSql::ToneAdd;
};

} // namespace qv::sim
