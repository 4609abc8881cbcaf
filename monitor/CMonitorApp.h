#pragma once
// The resident monitor's application: one instance per panel (mutex "ORVANE_MUTEX" in the state
// folder on the simulated board, the machine-wide lock on real hardware), supervisor
// or user mode by its command line, socket start-up, missing default settings, the main window,
// and Escape kept from every window.
#include "platform/InstanceLock.h"
#include "platform/window/Afx.h"

class CMonitorDlg;

class CMonitorApp : public CWinApp {
public:
    CMonitorApp();
    ~CMonitorApp() override;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int ExitInstance() override;

    int IsSupervisorMode() const;

    HANDLE m_hMutex = nullptr;

private:
    // On real hardware the machine-wide lock; false when another monitor holds it or it cannot
    // be had (told).
    bool TakeMachineGuard();

    qv::InstanceLock m_machineLock; // real hardware only
    // Set once the start-up got through; a start that ended on an error message exits 1.
    bool m_bStarted = false;
    // A termination signal ended the start-up: a clean end.
    bool m_bEndedBySignal = false;
};

// The main window once it is created; null before.
extern CMonitorDlg* g_pMonitorDlg;

// 1 when the running application's command line selects supervisor mode, else 0 (also when there
// is no application object).
int IsSupervisorMode();

namespace qv::monitor {
// The command line's rule: supervisor mode only for exactly "supervisorkey".
bool IsSupervisorCommandLine(const char* commandLine);
} // namespace qv::monitor
