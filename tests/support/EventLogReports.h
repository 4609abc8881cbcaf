#pragma once
// What the event-log tests share: a record as the engine writes it, by its code, the records
// read back, and a file's bytes (to show a damaged log was left as it was).
#include "platform/EventLog.h"
#include "platform/EventLogReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qv::test {

// Register, report identifier 0xC0000000 + code with the engine's text, deregister.
inline BOOL ReportCode(DWORD code) {
    HANDLE source = RegisterEventSource(nullptr, "Orvane");
    LPCSTR strings[] = {"System Error"};
    const BOOL ok =
        ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 0xC0000000u + code, nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(source);
    return ok;
}

// Every record of the log in the state folder, oldest first; a log that cannot be read fails the test.
inline std::vector<EventRecord> ReadAllRecords() {
    EventLogReader reader;
    std::vector<EventRecord> records;
    EXPECT_EQ(reader.ReadAll(records), EventLogReader::Status::Ok) << reader.Error();
    return records;
}

// The codes (identifier - 0xC0000000) of the log's records, oldest first.
inline std::vector<DWORD> LoggedCodes() {
    std::vector<DWORD> codes;
    for (const EventRecord& r : ReadAllRecords())
        codes.push_back(r.eventId - 0xC0000000u);
    return codes;
}

inline std::string FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace qv::test
