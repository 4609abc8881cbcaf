#pragma once
// Layout of eventlog.db, shared by the writer (ReportEvent) and qv::EventLogReader.
// One row per record; the insertion strings are kept in one blob, each string followed by a NUL
// (strings are C strings, so they hold no NUL of their own).
#include <string>
#include <string_view>
#include <vector>

namespace qv::eventlog {

inline constexpr const char* kFileName = "eventlog.db";

inline constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS events("
                                            " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                                            " time_ms INTEGER NOT NULL,"
                                            " source TEXT NOT NULL,"
                                            " type INTEGER NOT NULL,"
                                            " category INTEGER NOT NULL,"
                                            " event_id INTEGER NOT NULL,"
                                            " strings BLOB NOT NULL,"
                                            " data BLOB NOT NULL)";

inline constexpr const char* kInsert =
    "INSERT INTO events(time_ms, source, type, category, event_id, strings, data) VALUES(?,?,?,?,?,?,?)";

// Drops the records at and below a sequence number: the oldest, once the log holds its maximum.
inline constexpr const char* kTrim = "DELETE FROM events WHERE seq <= ?";

// The record that stands for records lost while the log could not be written (more than the
// writer could keep): its one string says how many.
inline constexpr const char* kLostSource = "EventLog";
inline constexpr unsigned kLostRecordsId = 0x80001770u; // a warning, code 6000

// Column list in the order EventLogReader unpacks it.
inline constexpr const char* kColumns = "seq, time_ms, source, type, category, event_id, strings, data";

inline std::string PackStrings(const std::vector<std::string>& strings) {
    std::string packed;
    for (const auto& s : strings) {
        packed += s;
        packed += '\0';
    }
    return packed;
}

inline std::vector<std::string> UnpackStrings(std::string_view packed) {
    std::vector<std::string> strings;
    size_t start = 0;
    while (start < packed.size()) {
        size_t end = packed.find('\0', start);
        if (end == std::string_view::npos)
            end = packed.size(); // a last string without its NUL still counts
        strings.emplace_back(packed.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

} // namespace qv::eventlog
