#include "monitor/CMonitorApp.h"

#include "core/ProgramStart.h"
#include "devices/common/BoardBackend.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/MonitorIds.h"
#include "monitor/MonitorMessages.h"
#include "platform/window/MessagePump.h"
#include "platform/window/TerminationSignals.h"
#include "settings/StoreHealth.h"

#include <cstring>

using qv::monitor::Message;
using qv::monitor::ShowMessage;

CMonitorDlg* g_pMonitorDlg = nullptr;

namespace {
constexpr const char* kMutexName = "ORVANE_MUTEX";
constexpr const char* kSupervisorWord = "supervisorkey";
} // namespace

namespace qv::monitor {
bool IsSupervisorCommandLine(const char* commandLine) {
    return commandLine && std::strcmp(commandLine, kSupervisorWord) == 0;
}
} // namespace qv::monitor

int IsSupervisorMode() {
    const CWinApp* app = AfxGetApp();
    return app && qv::monitor::IsSupervisorCommandLine(app->m_lpCmdLine) ? 1 : 0;
}

CMonitorApp::CMonitorApp() = default;

CMonitorApp::~CMonitorApp() {
    if (g_pMonitorDlg && g_pMonitorDlg->m_hWnd) {
        delete g_pMonitorDlg;
        g_pMonitorDlg = nullptr;
    }
}

int CMonitorApp::IsSupervisorMode() const {
    return qv::monitor::IsSupervisorCommandLine(m_lpCmdLine) ? 1 : 0;
}

BOOL CMonitorApp::InitInstance() {
    Enable3dControls();
    // Until the window exists SIGTERM and SIGINT are a quit request, which ends the start-up's
    // waits; a start ended so ends cleanly, as the running monitor does.
    qv::window::RouteTerminationSignals(0, 0);

    if (!TakeMachineGuard())
        return FALSE;
    // One monitor per panel: the named mutex of the state folder. A second one says so and leaves
    // the first alone.
    switch (qv::StartProgram(kMutexName, &m_hMutex)) {
    case qv::StartCheck::AlreadyRunning:
        ShowMessage(Message::AlreadyRunning);
        return FALSE;
    case qv::StartCheck::SocketsFailed:
        ShowMessage(Message::SocketsFailed);
        return FALSE;
    case qv::StartCheck::Passed:
        break;
    }
    // A store that cannot be read would make every setting read as off: the monitor would watch
    // nothing while it reloads the watchdog. It ends before the watchdog is started instead.
    if (qv::StoreProblem problem; !qv::CheckSettingsStore(&problem)) {
        qv::monitor::ReportStoreProblem(problem);
        ShowMessage(Message::StoreUnreadable, problem.brief.c_str());
        return FALSE;
    }

    g_pMonitorDlg = new CMonitorDlg(m_pMainWnd);
    const int nDriver = g_pMonitorDlg->InitDriver();
    if (nDriver != 1 || qv::window::QuitRequested()) {
        m_bEndedBySignal = nDriver != 0; // else the operator was told and the quit is asked for
        return FALSE;
    }
    g_pMonitorDlg->Create();
    m_pMainWnd = g_pMonitorDlg;
    // SIGTERM and SIGINT end the monitor the way a confirmed Close does.
    if (g_pMonitorDlg->m_hWnd)
        qv::window::RouteTerminationSignals(g_pMonitorDlg->m_hWnd, WM_TERMINATION_SIGNAL);
    m_bStarted = true;
    return TRUE;
}

// One monitor per panel. The simulated board lives in the state folder, so its guard is the named
// mutex there alone (tests run many boards side by side); real hardware has one panel per machine,
// so there a lock of the machine comes first, whatever the user or state folder. A guard that
// cannot be had stops the start: a monitor that might be the second one must not drive the
// watchdog and outputs.
bool CMonitorApp::TakeMachineGuard() {
    if (!qv::dev::OnRealHardware())
        return true;
    std::string problem;
    switch (m_machineLock.Take(qv::MachineLockFolder(), "qvwatch.lock", problem)) {
    case qv::InstanceLock::Result::Taken:
        return true;
    case qv::InstanceLock::Result::Held:
        ShowMessage(Message::AlreadyRunning);
        return false;
    case qv::InstanceLock::Result::NotMade:
        qv::monitor::ReportInstanceGuardProblem(problem);
        ShowMessage(Message::GuardNotMade, problem.c_str());
        return false;
    }
    return false;
}

BOOL CMonitorApp::PreTranslateMessage(MSG* pMsg) {
    // Escape never reaches a dialog's keys, so it can neither close the window nor answer a box.
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return FALSE;
    return CWinApp::PreTranslateMessage(pMsg);
}

int CMonitorApp::ExitInstance() {
    qv::EndProgram(m_hMutex);
    const int quitCode = CWinApp::ExitInstance();
    // Every start that ends early has told the operator why; the exit status says it to scripts.
    return m_bStarted || m_bEndedBySignal ? quitCode : 1;
}
