// Cost of driver calls on the simulated board, alone and as the monitor makes them in one poll.
#include "bench/BenchStateDir.h"
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"

#include <benchmark/benchmark.h>

namespace {

// The handle is opened before the timed loop, so only the call itself is measured; DoNotOptimize
// keeps its result from being discarded as unused.
void BM_GetCurrentVolt(benchmark::State& state) {
    CQV_Ioctl drv;
    drv.GetDrvHandle();
    int v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(drv.GetCurrentVolt(2, &v));
}
BENCHMARK(BM_GetCurrentVolt);

// Number 11 lies within the range 0 to 14 that BM_MonitorPoll asks for in each pass.
void BM_GetEvent(benchmark::State& state) {
    CQV_Ioctl drv;
    drv.GetDrvHandle();
    int v = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(drv.GetEvent(11, &v));
}
BENCHMARK(BM_GetEvent);

// The arguments are the same in each pass, so from the second pass on the call asks for a mask
// that was already requested.
void BM_SetWdtMaskUnchanged(benchmark::State& state) {
    CQV_Ioctl drv;
    drv.GetDrvHandle();
    for (auto _ : state)
        benchmark::DoNotOptimize(drv.SetWdtMask(3, 1));
}
BENCHMARK(BM_SetWdtMaskUnchanged);

// Each pass requests the same count of 30, the value BM_MonitorPoll also passes.
void BM_SetWdtCounter(benchmark::State& state) {
    CQV_Ioctl drv;
    drv.GetDrvHandle();
    for (auto _ : state)
        benchmark::DoNotOptimize(drv.SetWdtCounter(30));
}
BENCHMARK(BM_SetWdtCounter);

// Open, call, close: what an output switch of the event engine does.
void BM_OpenWriteClose(benchmark::State& state) {
    // The object is built inside the loop, so its construction, the opening and the closing all
    // belong to the measured time, unlike in the benchmarks above.
    for (auto _ : state) {
        CQV_Ioctl drv;
        drv.GetDrvHandle();
        drv.SetWarningOut(3, 0);
        drv.CloseDrvHandle();
    }
}
BENCHMARK(BM_OpenWriteClose);

// The driver calls of one supervisor-mode poll of the monitor, all channels enabled.
void BM_MonitorPoll(benchmark::State& state) {
    // Both drivers are opened once, ahead of the loop, so a pass holds calls only and no opening
    // cost.
    CQV_Ioctl drv;
    CQV_SmiIoctl smi;
    drv.GetDrvHandle();
    smi.GetSmiDrvHandle();
    int a = 0, b = 0;
    for (auto _ : state) {
        // Channels 0 to 6 are read as voltages and 7 and 8 as temperatures; each gets its
        // parameters first and then its current value.
        for (int ch = 0; ch < 7; ++ch) {
            drv.GetVoltParam(ch, &a, &b);
            drv.GetCurrentVolt(ch, &a);
        }
        for (int ch = 7; ch < 9; ++ch) {
            drv.GetTempParam(ch, &a);
            drv.GetCurrentTemp(ch, &a);
        }
        drv.RunningWdt(&a);
        drv.SetWdtMask(2, 1);
        drv.SetWdtMask(3, 1);
        drv.SetWdtResetMask(1);
        drv.SetUniversalInMask(1, 1);
        drv.SetUniversalInMask(2, 1);
        drv.SetResetMask(1);
        drv.SetWdtCounter(30);
        drv.RunningWdt(&a);
        drv.GetLightblowErr(&a);
        smi.GetSmiAryStatus(&a);
        smi.GetSmiDevStatus(0, &a, &b);
        smi.GetSmiDevStatus(1, &a, &b);
        smi.GetSmiActiveDrive(&a);
        for (int ch = 0; ch < 15; ++ch)
            drv.GetEvent(ch, &a);
        smi.GetSmiAccessStatus(&a);
        // The current values are read a second time, without their parameters, after the event
        // calls; leaving this out would make the pass cheaper than the poll it stands for.
        for (int ch = 0; ch < 7; ++ch)
            drv.GetCurrentVolt(ch, &a);
        drv.GetCurrentTemp(7, &a);
        drv.GetCurrentTemp(8, &a);
        drv.GetUniversalIn(1, &a);
        drv.GetUniversalIn(2, &a);
        drv.GetWarningDOUT(&a);
        drv.GetWarningOut(3, &a);
        drv.GetWarningOut(2, &a);
    }
    state.counters["calls_per_poll"] = 63;
}
// A pass makes dozens of calls, so its time is reported in microseconds rather than the library's
// default nanoseconds.
BENCHMARK(BM_MonitorPoll)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // A board of its own, removed afterwards.
    return qv::bench::InTempStateDir([&] { return qv::bench::RunBenchmarks(argc, argv); });
}
