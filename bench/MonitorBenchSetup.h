#pragma once
// What the monitor's benchmarks share: a temporary state folder with an offscreen application
// around the benchmark run, settings written as the settings program writes them, and a main
// window started as qvwatch starts it (defaults, driver check, hidden window) on the simulated
// board, without a notification area.
#include "monitor/CMonitorApp.h"
#include "monitor/CMonitorDlg.h"
#include "platform/window/FakeTray.h"

#include <memory>

namespace qv::bench {

// A REG_SZ text below SOFTWARE\QV3820\key.
void SetSetting(const char* key, const char* name, const char* text);

// main() of a benchmark program: runs the registered benchmarks with QV_STATE_DIR on a fresh
// temporary folder (removed afterwards) and an offscreen QApplication. Returns the exit status.
int RunInTempStateDir(int argc, char** argv);

class BenchMonitor {
public:
    // Supervisor or user mode by the command line; missing settings get their defaults.
    explicit BenchMonitor(bool supervisor);
    // Driver check and window creation; false when the monitor would not run.
    bool Start();
    CMonitorDlg& Dlg() { return *m_dlg; }

private:
    qv::window::FakeTray m_tray;
    CMonitorApp m_app;
    std::unique_ptr<CMonitorDlg> m_dlg;
};

} // namespace qv::bench
