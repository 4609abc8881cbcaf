#pragma once
// Reads the records of eventlog.db (written by ReportEvent) for qvevents and tests. Every call opens
// the log afresh, so records written meanwhile by another process are seen, and never creates it.
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct EventRecord {
    std::int64_t sequence = 0; // 1, 2, 3 ... in the order written; never reused
    std::int64_t timeMs = 0;   // Unix time in milliseconds when the record was written
    std::string source;
    WORD type = 0;
    WORD category = 0;
    DWORD eventId = 0;
    std::vector<std::string> strings;
    std::vector<std::uint8_t> data;
};

class EventLogReader {
public:
    enum class Status {
        Ok,      // records read (possibly none)
        Missing, // no log yet: the file or its table does not exist
        Damaged, // the file is not a readable event log; Error() says why
    };

    // Defaults to eventlog.db in the state folder, taken when the reader is made.
    EventLogReader();
    explicit EventLogReader(std::string path);

    Status ReadAll(std::vector<EventRecord>& records);
    Status ReadLast(std::size_t count, std::vector<EventRecord>& records);
    Status ReadAfter(std::int64_t sequence, std::vector<EventRecord>& records);

    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }

private:
    Status Query(const std::string& sql, std::int64_t parameter, std::vector<EventRecord>& records);

    std::string m_path;
    std::string m_error;
};

} // namespace qv

namespace qv::eventlog {

// A record's text with quotes, backslashes and control characters escaped (\n, \t, \xNN), so it
// stays one line wherever a record is shown (syslog, listings).
std::string EscapeText(const std::string& text);

} // namespace qv::eventlog
