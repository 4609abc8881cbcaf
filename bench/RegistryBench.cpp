// Cost of one settings decision as the monitor and the event engine make it: a fresh
// CQV_Registry, GetRegFlag, GetRegBuffChk, on a value that exists. The target is a median under
// 10 microseconds; the poll makes some 150 of these a second. Run in a fresh state folder of its
// own (QV_STATE_DIR is set to a temporary folder unless given).
#include "bench/BenchStateDir.h"
#include "platform/Registry.h"
#include "settings/CQV_Registry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

void FreshObjectFlagRead(benchmark::State& state) {
    for (auto _ : state) {
        CQV_Registry reg("VOLT");
        const int status = reg.GetRegFlag("VOLT");
        int flag = 0;
        reg.GetRegBuffChk(&flag);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(flag);
    }
}
BENCHMARK(FreshObjectFlagRead)->Repetitions(10)->ReportAggregatesOnly(true);

// The same inside one read snapshot, as during a poll of the monitor.
void FreshObjectFlagReadInReadScope(benchmark::State& state) {
    qv::RegistryReadScope poll;
    for (auto _ : state) {
        CQV_Registry reg("VOLT");
        const int status = reg.GetRegFlag("VOLT");
        int flag = 0;
        reg.GetRegBuffChk(&flag);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(flag);
    }
}
BENCHMARK(FreshObjectFlagReadInReadScope)->Repetitions(10)->ReportAggregatesOnly(true);

// Open, query and close without any scope: each call its own read transaction (for comparison).
void RawOpenQueryCloseWithoutScope(benchmark::State& state) {
    for (auto _ : state) {
        HKEY key = 0;
        LONG status = RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", 0, KEY_READ, &key);
        char text[256];
        DWORD size = sizeof text;
        if (status == ERROR_SUCCESS)
            status = RegQueryValueEx(key, "Flag", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(RawOpenQueryCloseWithoutScope)->Repetitions(10)->ReportAggregatesOnly(true);

// One value written (the settings program's save), for scale.
void WriteOneValue(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        CQV_Registry reg("VOLT");
        reg.SetRegAccessKey("VOLT", 6);
        std::snprintf(reg.m_szRegBuff, sizeof reg.m_szRegBuff, "%%s Power Supply Error %d", i++);
        benchmark::DoNotOptimize(reg.Write());
    }
}
BENCHMARK(WriteOneValue)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    auto run = [&] {
        CQV_Registry().CreateDefaultReg();
        return qv::bench::RunBenchmarks(argc, argv);
    };
    return std::getenv("QV_STATE_DIR") ? run() : qv::bench::InTempStateDir(run);
}
