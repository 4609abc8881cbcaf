#pragma once
// The frame of every tool's main: an exception that reaches it becomes a message and exit status 1,
// and a tool whose standard output could not be written (a full disk, /dev/full) exits 1 too, so
// a script never takes a lost listing or export for a good one.
#include <functional>

namespace qv::tools {

inline constexpr int kExitFailure = 1;

// Runs body and returns its exit status, or kExitFailure as above; program names the tool in the
// message.
int RunTool(const char* program, const std::function<int()>& body);

} // namespace qv::tools
