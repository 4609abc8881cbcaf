// One poll of the monitor (OnTimer) in supervisor mode with every channel monitored, on the
// simulated board in a temporary state folder: CPU time per poll.
#include "core/CQV_Registry.h"
#include "devices/sim/Board.h"
#include "monitor/CMonitorApp.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/MonitorIds.h"
#include "platform/Registry.h"
#include "platform/window/FakeTray.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

void SetSetting(const char* key, const char* name, const char* text) {
    HKEY hKey = 0;
    const std::string path = std::string("SOFTWARE\\QV3820\\") + key;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
    RegSetValueEx(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                  static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(hKey);
}

void BM_MonitorPoll(benchmark::State& state) {
    qv::window::FakeTray tray;
    CMonitorApp app;
    char program[] = "qvwatch";
    char word[] = "supervisorkey";
    char* argv[] = {program, word};
    app.SetCommandLine(2, argv);
    qv::sim::Board board;
    if (!board.IsOpen()) {
        state.SkipWithError("no board");
        return;
    }
    CQV_Registry defaults;
    defaults.CreateDefaultReg();
    for (const char* key : {"VOLT", "TEMP", "INPUT", "WDT", "LIGHT", "MIRROR", "SMART"})
        SetSetting(key, "Flag", "1");
    SetSetting("INPUT", "Flag2", "1");
    CMonitorDlg dlg;
    if (dlg.InitDriver() != 1 || !dlg.Create()) {
        state.SkipWithError("the monitor did not start");
        return;
    }
    for (auto _ : state)
        dlg.OnTimer(kPollTimerId);
    int enabled = 0;
    for (int n : dlg.m_nEnabled)
        enabled += n;
    state.counters["channels_monitored"] = enabled;
}
BENCHMARK(BM_MonitorPoll)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string dir = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!::mkdtemp(dir.data()))
        return 1;
    ::setenv("QV_STATE_DIR", dir.c_str(), 1);
    int status = 0;
    {
        QApplication qt(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            status = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
