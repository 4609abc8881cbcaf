#pragma once
// What the event-log tests share: a record as the engine writes it, by its code, and the records
// read back.
#include "platform/EventLog.h"
#include "platform/EventLogReader.h"

#include <gtest/gtest.h>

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

} // namespace qv::test
