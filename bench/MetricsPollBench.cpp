// One poll of the monitor with the metrics file off beside one with it on, in the same run, in
// both modes, every channel monitored (target: on costs under 10 % more CPU than off).
//
// Each iteration makes one poll of each kind, in turn, so both see the same machine: the CPU time
// of the whole process (the writer thread's formatting and writing count too) from the poll's
// start until 3 ms later (or until the writer is done, on a loaded machine), while the window
// thread sleeps as it does between its timer's polls and the writer writes; every poll with
// metrics must have written its file by then. The
// counters give the medians and their ratio.
#include "bench/MonitorBenchSetup.h"
#include "monitor/MetricsText.h"
#include "monitor/MetricsWriter.h"
#include "monitor/MonitorIds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

double ProcessCpuMicroseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PollMetricsOffAndOn(benchmark::State& state) {
    const bool supervisor = state.range(0) != 0;
    qv::bench::BenchMonitor monitor(supervisor);
    for (const char* key : {"VOLT", "TEMP", "INPUT", "WDT", "LIGHT", "MIRROR", "SMART"})
        qv::bench::SetSetting(key, "Flag", "1");
    qv::bench::SetSetting("INPUT", "Flag2", "1");
    const std::string file = std::string(std::getenv("QV_STATE_DIR")) + "/qv3820.prom";
    ::unsetenv("QV_METRICS_FILE");
    if (!monitor.Start()) {
        state.SkipWithError("the monitor did not start");
        return;
    }
    qv::monitor::MetricsWriter& writer = monitor.Dlg().m_metricsExport.m_writer;
    std::vector<double> off, on;
    auto poll = [&](std::vector<double>& samples) {
        const double start = ProcessCpuMicroseconds();
        monitor.Dlg().OnTimer(kPollTimerId);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        writer.WaitIdle(std::chrono::seconds(1)); // a loaded machine may hold the writer back
        samples.push_back(ProcessCpuMicroseconds() - start);
    };
    for (auto _ : state) {
        ::unsetenv("QV_METRICS_FILE");
        poll(off);
        ::setenv("QV_METRICS_FILE", file.c_str(), 1);
        const unsigned long before = writer.Written();
        poll(on);
        if (writer.Written() != before + 1) {
            state.SkipWithError("a poll's file was not written");
            break;
        }
    }
    ::unsetenv("QV_METRICS_FILE");
    const double medianOff = Median(off), medianOn = Median(on);
    state.counters["cpu_off_us"] = medianOff;
    state.counters["cpu_on_us"] = medianOn;
    state.counters["on_vs_off"] = medianOff > 0 ? medianOn / medianOff : 0;
    state.SetLabel(supervisor ? "supervisor" : "user");
}
BENCHMARK(BM_PollMetricsOffAndOn)
    ->ArgNames({"supervisor"})
    ->Arg(1)
    ->Arg(0)
    ->Iterations(400)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// Every channel monitored and read.
qv::monitor::MetricsSnapshot EveryChannelRead() {
    qv::monitor::MetricsSnapshot s;
    for (auto& c : s.channel) {
        c.monitored = 1;
        c.value.Set(1, 12000);
        c.upper.Set(1, 13200);
        c.lower.Set(1, 10800);
        c.event.Set(1, 0);
    }
    return s;
}

// The parts of the writer's work, apart: the text, and the file written and renamed over.
void BM_FormatMetrics(benchmark::State& state) {
    const qv::monitor::MetricsSnapshot s = EveryChannelRead();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::monitor::FormatMetrics(s));
}
BENCHMARK(BM_FormatMetrics)->Unit(benchmark::kMicrosecond);

// The writer's formatter from one poll to the next: only the watchdog's time since its reload
// changes, as in an idle poll.
void BM_FormatMetricsKept(benchmark::State& state) {
    qv::monitor::MetricsSnapshot s = EveryChannelRead();
    qv::monitor::MetricsFormatter formatter;
    for (auto _ : state) {
        ++s.msSinceReload;
        benchmark::DoNotOptimize(formatter.Format(s).size());
    }
}
BENCHMARK(BM_FormatMetricsKept)->Unit(benchmark::kMicrosecond);

void BM_WriteMetricsFile(benchmark::State& state) {
    const std::string file = std::string(std::getenv("QV_STATE_DIR")) + "/write.prom";
    const std::string text = qv::monitor::FormatMetrics({});
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::monitor::WriteMetricsFile(file, text));
}
BENCHMARK(BM_WriteMetricsFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::RunInTempStateDir(argc, argv);
}
