#pragma once
// What the benchmark programs' main() share: a fresh temporary state folder around the run, and the
// run itself.
#include <functional>

namespace qv::bench {

// Runs body with QV_STATE_DIR on a fresh temporary folder, removed afterwards; returns body's
// status, or 1 when no folder can be made.
int InTempStateDir(const std::function<int()>& body);

// Runs the registered benchmarks with the command line's options: 0, or 1 for an unknown option.
int RunBenchmarks(int& argc, char** argv);

} // namespace qv::bench
