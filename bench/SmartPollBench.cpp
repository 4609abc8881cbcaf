// One poll of the monitor that runs the SMART check of both disks, beside the ordinary poll, in
// one run: supervisor mode, every channel monitored, both disks with 30 attributes and their
// models with 30 rules each (none failing, so the records do not change from poll to poll).
// CPU time per poll; the SMART poll's target is a median below 1.5 ms.
#include "bench/MonitorBenchSetup.h"
#include "devices/sim/Board.h"
#include "monitor/MonitorIds.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kAttributes = 30;

// Attribute ids 1..30 on both disks, well above their drive thresholds, and 30 rules per model.
bool FillDisksAndRules() {
    qv::sim::Board board;
    if (!board.IsOpen())
        return false;
    for (int disk = 0; disk < 2; ++disk) {
        std::vector<qv::sim::AttributeEntry> entries;
        for (int id = 1; id <= kAttributes; ++id)
            entries.push_back({id, 0x0033, 100, 100, 5, 10});
        if (!board.SetSmartSectors(disk, qv::sim::BuildSmartData(entries),
                                   qv::sim::BuildSmartThresholds(entries)))
            return false;
        for (int nn = 0; nn < kAttributes; ++nn) {
            char key[64];
            std::snprintf(key, sizeof key, "SMART\\QV-SIM DISK %d\\%02d", disk, nn);
            const std::string id = std::to_string(nn + 1);
            qv::bench::SetSetting(key, "ID", id.c_str());
            qv::bench::SetSetting(key, "Name", "Some attribute of the installation");
            qv::bench::SetSetting(key, "Threshold", nn % 2 ? "FFFF" : "5"); // raw: FFFF, current: 5
            qv::bench::SetSetting(key, "RAWFlag", nn % 2 ? "1" : "0");
            qv::bench::SetSetting(key, "RAWMask", "FFFF00000000");
        }
    }
    return true;
}

std::unique_ptr<qv::bench::BenchMonitor> StartMonitor(benchmark::State& state) {
    auto monitor = std::make_unique<qv::bench::BenchMonitor>(true);
    for (const char* key : {"VOLT", "TEMP", "INPUT", "WDT", "LIGHT", "MIRROR", "SMART"})
        qv::bench::SetSetting(key, "Flag", "1");
    qv::bench::SetSetting("INPUT", "Flag2", "1");
    if (!FillDisksAndRules() || !monitor->Start()) {
        state.SkipWithError("the monitor did not start");
        return nullptr;
    }
    monitor->Dlg().OnTimer(kPollTimerId); // the first poll's check
    return monitor;
}

void Report(benchmark::State& state, CMonitorDlg& dlg) {
    state.counters["rules"] = dlg.m_nSmartSettings ? 30 * dlg.m_nSmartSettings : 0;
    state.counters["rows"] = dlg.m_listSmart.GetItemCount();
}

void BM_OrdinaryPoll(benchmark::State& state) {
    auto monitor = StartMonitor(state);
    if (!monitor)
        return;
    for (auto _ : state)
        monitor->Dlg().OnTimer(kPollTimerId); // the next check is 3,602 polls away
    Report(state, monitor->Dlg());
}

void BM_SmartCheckPoll(benchmark::State& state) {
    auto monitor = StartMonitor(state);
    if (!monitor)
        return;
    for (auto _ : state) {
        monitor->Dlg().m_smart.m_nSmartTick = UINT_MAX; // as after a start: this poll checks both disks
        monitor->Dlg().OnTimer(kPollTimerId);
    }
    Report(state, monitor->Dlg());
}

// The same with "Logfile" on: 62 lines a poll handed to the writer's thread (and its wait).
void BM_SmartCheckPollWithLogFiles(benchmark::State& state) {
    const std::string folder = std::getenv("QV_STATE_DIR");
    ::setenv("QV_PROGRAM_DIR", folder.c_str(), 1);
    qv::bench::SetSetting("SMART", "Logfile", "1");
    auto monitor = StartMonitor(state);
    if (monitor) {
        for (auto _ : state) {
            monitor->Dlg().m_smart.m_nSmartTick = UINT_MAX;
            monitor->Dlg().OnTimer(kPollTimerId);
        }
        Report(state, monitor->Dlg());
    }
    qv::bench::SetSetting("SMART", "Logfile", "0");
    ::unsetenv("QV_PROGRAM_DIR");
}

BENCHMARK(BM_OrdinaryPoll)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SmartCheckPoll)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SmartCheckPollWithLogFiles)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::RunInTempStateDir(argc, argv);
}
