/*
 * Prepares a monitor benchmark in stages: the state folder and QApplication enclose the run, the
 * BenchMonitor constructor fills in default settings, SetSetting can then change them, and Start
 * builds the window.
 */
#include "bench/MonitorBenchSetup.h"

#include "bench/BenchStateDir.h"
#include "platform/Registry.h"
#include "settings/CQV_Registry.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace qv::bench {

void SetSetting(const char* key, const char* name, const char* text) {
    HKEY hKey = 0;
    const std::string path = std::string("SOFTWARE\\QV3820\\") + key;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
    // The size counts the terminating null, so "1" is stored as 2 bytes.
    RegSetValueEx(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                  static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(hKey);
}

int RunInTempStateDir(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return InTempStateDir([&] {
        // Local to the callback, so it is destroyed before the state folder is removed.
        QApplication qt(argc, argv);
        return RunBenchmarks(argc, argv);
    });
}

BenchMonitor::BenchMonitor(bool supervisor) {
    char program[] = "qvwatch";
    char word[] = "supervisorkey";
    char* argv[] = {program, word};
    // With a count of 1 the second word stays out of the command line, which selects user mode.
    m_app.SetCommandLine(supervisor ? 2 : 1, argv);
    CQV_Registry defaults;
    defaults.CreateDefaultReg();
}

bool BenchMonitor::Start() {
    m_dlg = std::make_unique<CMonitorDlg>();
    return m_dlg->InitDriver() == 1 && m_dlg->Create();
}

} // namespace qv::bench
