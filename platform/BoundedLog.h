#pragma once
// A log file of the state folder that keeps only its last lines (power.log keeps the last 1,000
// requests, however many a remote station sends). A line is appended with one write; when the
// file then holds a tenth more lines than it keeps, the kept lines are written to a new file that
// replaces the old one by rename, so a reader or a crash never finds a file torn in the middle.
// The file thus holds the last keep lines and at most a tenth more: a flood of lines costs one
// rewrite (and the disk flush a replacing rename brings) per tenth, not one per line, as the lines
// come from the window thread. Writers of several processes take turns on a lock of the file.
#include <cstddef>
#include <string>

namespace qv {

// Appends line (with its end) to the state folder's file name, keeping the last keep lines (and
// up to keep / 10 more); false when the file cannot be written.
bool AppendToBoundedLog(const std::string& name, const std::string& line, std::size_t keep);

} // namespace qv
