#pragma once
// Appends one record to an eventlog.db file.
#include "platform/EventLogReader.h"

#include <string>

namespace qv::eventlog {

// One transaction per record; fills record.sequence. False when the file cannot be opened, is not
// an event log, or cannot be written; the file is left as it was.
bool AppendRecord(const std::string& path, EventRecord& record);

} // namespace qv::eventlog
