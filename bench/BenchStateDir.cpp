/*
 * Wraps a benchmark run in a throwaway state folder, so body must be done with its files before it
 * returns.
 */
#include "bench/BenchStateDir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qv::bench {

int InTempStateDir(const std::function<int()>& body) {
    std::string dir = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!::mkdtemp(dir.data()))
        return 1;
    ::setenv("QV_STATE_DIR", dir.c_str(), 1);
    const int status = body();
    std::error_code ec;
    // Passing ec keeps a failed removal from throwing, so body's status still reaches the caller.
    std::filesystem::remove_all(dir, ec);
    return status;
}

int RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qv::bench
