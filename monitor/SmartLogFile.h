#pragma once
// Appends one SMART check to the disk's log file of the day (SmartLogFormat.h), creating the file
// with its model line when it does not exist yet. The file is open only during the append. It is
// never truncated, and a symbolic link or anything else than a plain file planted at its name is
// not followed or written: that counts as a file that cannot be opened.
#include "devices/common/SmartRecords.h"

#include <ctime>
#include <string>

namespace qv::monitor {

enum class SmartLogResult {
    Written,
    NotOpened,  // the file could not be opened or created
    NotWritten, // opened, but the lines did not all reach it (a full disk)
};

struct SmartLogCheck {
    std::string folder; // with its trailing separator
    int disk = 0;
    std::string model;
    QV_SMART_ATTRIBUTE_TABLE table{};
    std::tm local{}; // the time of the check
};

SmartLogResult AppendSmartLog(const SmartLogCheck& check);

} // namespace qv::monitor
