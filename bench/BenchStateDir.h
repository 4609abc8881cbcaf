#pragma once
// What the benchmark programs' main() share: a fresh temporary state folder around the run, and the
// run itself. Header only, so every benchmark program has it without a library of its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace qv::bench {

// Runs body with QV_STATE_DIR on a fresh temporary folder, removed afterwards; returns body's
// status, or 1 when no folder can be made.
inline int InTempStateDir(const std::function<int()>& body) {
    std::string dir = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!::mkdtemp(dir.data()))
        return 1;
    ::setenv("QV_STATE_DIR", dir.c_str(), 1);
    const int status = body();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}

// Runs the registered benchmarks with the command line's options: 0, or 1 for an unknown option.
inline int RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qv::bench
