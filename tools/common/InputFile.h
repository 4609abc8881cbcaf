#pragma once
// Input files of the tools, read whole but never without bound: a folder, a device that never ends
// (/dev/zero) or a file over the limit is a clear error, not a crash or a hang.
#include <cstddef>
#include <string>

namespace qv::tools {

// Reads the file at path ("-" is standard input) when it holds at most limit bytes. False with a
// message naming the file in *error otherwise.
bool ReadInputFile(const std::string& path, std::size_t limit, std::string* text, std::string* error);

} // namespace qv::tools
