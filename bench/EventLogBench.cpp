// Cost of one event-log record as the event engine writes it (register the source, report,
// deregister), on a log in a fresh temporary state folder: wall time, since the record must reach
// the disk before the call returns.
#include "bench/BenchStateDir.h"
#include "platform/EventLog.h"

#include <benchmark/benchmark.h>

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
    return qv::bench::InTempStateDir([&] { return qv::bench::RunBenchmarks(argc, argv); });
}
