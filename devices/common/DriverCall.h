#pragma once
// How a device library carries out one call on its line, with the results of the libraries'
// interfaces: 1 when the handle is open and the board carried the call out, else 0; out arguments
// and records written only on success.
#include "devices/common/BoardInterface.h"
#include "devices/common/DeviceLine.h"

#include <tuple>

namespace qv::dev {

// call(board) -> bool
template <class F> int Run(const DeviceLine& line, F&& call) {
    BoardInterface* board = line.Board();
    return board && call(*board) ? 1 : 0;
}

// call(board, T&...) -> bool reads into locals first, so the caller's values are written only on
// success; a null out argument fails the call without asking the board.
template <class F, class... T> int ReadInto(const DeviceLine& line, F&& call, T*... outs) {
    if ((... || !outs))
        return 0;
    std::tuple<T...> values{};
    const int done = Run(line, [&](BoardInterface& board) {
        return std::apply([&](T&... v) { return call(board, v...); }, values);
    });
    if (done)
        std::apply([&](T&... v) { ((*outs = v), ...); }, values);
    return done;
}

// call(board, Sector&) -> bool reads a sector, which convert turns into the caller's record.
template <class Record, class Convert, class F>
int ReadSector(const DeviceLine& line, Record* out, Convert&& convert, F&& call) {
    Sector sector{};
    if (!out || !ReadInto(line, call, &sector))
        return 0;
    *out = convert(sector);
    return 1;
}

} // namespace qv::dev
