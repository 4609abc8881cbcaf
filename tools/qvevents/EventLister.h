#pragma once
// The work of qvevents: list the event log once, or list it and keep printing new records.
#include "platform/EventLogReader.h"

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

namespace qv::events {

struct Options {
    std::optional<std::size_t> last; // -n N: only the last N records
    bool follow = false;             // -f
    bool json = false;               // --json: a JSON object a record, notes on err
    bool help = false;
};

// Parses argv[1..]; false with a message in error for anything it does not understand.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // a damaged log, or a listing that could not be written
inline constexpr int kExitUsage = 2;

// Prints the records to out and problems to err. With follow set it polls the log about four
// times a second until stop becomes true, then returns kExitOk. A listing that cannot be written
// ends it with kExitFailure.
int ListEvents(EventLogReader& reader, const Options& options, std::ostream& out, std::ostream& err,
               const std::atomic<bool>& stop);

} // namespace qv::events
