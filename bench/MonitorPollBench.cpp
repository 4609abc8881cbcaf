// One poll of the monitor (OnTimer) in supervisor mode with every channel monitored, on the
// simulated board in a temporary state folder: CPU time per poll.
#include "bench/MonitorBenchSetup.h"
#include "monitor/MonitorIds.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MonitorPoll(benchmark::State& state) {
    qv::bench::BenchMonitor monitor(true);
    for (const char* key : {"VOLT", "TEMP", "INPUT", "WDT", "LIGHT", "MIRROR", "SMART"})
        qv::bench::SetSetting(key, "Flag", "1");
    qv::bench::SetSetting("INPUT", "Flag2", "1");
    if (!monitor.Start()) {
        state.SkipWithError("the monitor did not start");
        return;
    }
    for (auto _ : state)
        monitor.Dlg().OnTimer(kPollTimerId);
    int enabled = 0;
    for (int n : monitor.Dlg().m_nEnabled)
        enabled += n;
    state.counters["channels_monitored"] = enabled;
}
BENCHMARK(BM_MonitorPoll)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::RunInTempStateDir(argc, argv);
}
