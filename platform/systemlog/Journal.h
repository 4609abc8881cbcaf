#pragma once
// The system journal's native protocol, through libsystemd.
#include "platform/SystemLog.h"

#include <string>
#include <vector>

namespace qv::systemlog {

// True when the journal's socket is there (checked at most once a second).
bool JournalPresent();

// Sends one record to the journal; false when it did not go (no journal, a refused field).
bool SendToJournal(int priority, const std::string& ident, const std::string& text,
                   const std::vector<LogField>& fields);

} // namespace qv::systemlog
