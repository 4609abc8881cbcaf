// One poll of the monitor (OnTimer) in supervisor mode with every channel monitored, on the
// simulated board in a temporary state folder: CPU time per poll. quiet:0 is the same poll with
// QV_QUIET_POLL=0 (every board call and every setting read on its own, every control set).
#include "bench/MonitorBenchSetup.h"
#include "monitor/MonitorIds.h"
#include "platform/QuietPoll.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MonitorPoll(benchmark::State& state) {
    const qv::bench::QuietPollFor quiet(state.range(0) != 0);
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
BENCHMARK(BM_MonitorPoll)
    ->ArgName("quiet")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::RunInTempStateDir(argc, argv);
}
