#pragma once
// The SMART log files: one plain text file per disk and day in the log folder, lines ended by
// carriage return and line feed. A new file begins with the disk's model; every check adds an
// empty line and the 30 entries of the attribute table, empty entries included:
//     hh:mm:ss,id,flags,current,worst,raw0,raw1,raw2,raw3,raw4,raw5,reserved
// Pure: the text only; SmartLogFile.h writes it.
#include "devices/common/SmartRecords.h"

#include <ctime>
#include <string>

namespace qv::monitor {

// folder (with its trailing separator) + "YYYYMMDD_D.log", by the local date.
std::string SmartLogFileName(const std::string& folder, const std::tm& local, int disk);
// "model\r\n".
std::string SmartLogModelLine(const char* model);
// "\r\n" and one line per entry, all with the time of the check.
std::string SmartLogCheckLines(const std::tm& local, const QV_SMART_ATTRIBUTE_TABLE& table);

} // namespace qv::monitor
