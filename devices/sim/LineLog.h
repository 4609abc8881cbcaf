#pragma once
// Reads the record files other parts of the system keep in the state folder (tones.log of the
// platform's tone call, power.log of the dry-run power backend): one line per entry,
// "<unix time in ms> <free text>". A missing file has no entries; a line without a leading
// number is kept with time 0.
#include "BoardTypes.h"

#include <string>
#include <vector>

namespace qv::sim {

// The last maxLines entries of the file, oldest first; total (when given) counts all entries.
std::vector<LogLine> ReadLineLog(const std::string& path, size_t maxLines, size_t* total = nullptr);

} // namespace qv::sim
