// Cost of one event-log record as the event engine writes it (register the source, report,
// deregister), on a log in a fresh temporary state folder: wall time, since the record must reach
// the disk before the call returns.
#include "platform/EventLog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void AppendOneRecord(benchmark::State& state) {
    const LPCSTR strings[1] = {"System Error"};
    DWORD code = 0;
    for (auto _ : state) {
        HANDLE source = RegisterEventSource(nullptr, "Orvane");
        const BOOL ok = ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 0xC0000000u + (code++ % 1024), nullptr, 1,
                                    0, strings, nullptr);
        DeregisterEventSource(source);
        if (!ok) {
            state.SkipWithError("the record was not written");
            break;
        }
    }
}
BENCHMARK(AppendOneRecord)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    std::string folder = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return 1;
    ::setenv("QV_STATE_DIR", folder.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    int status = 0;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        status = 1;
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return status;
}
