#include "config/CConfigApp.h"

#include "config/CQV_PropertySheet.h"
#include "config/ConfigMessages.h"
#include "platform/NamedMutex.h"
#include "platform/Sockets.h"
#include "platform/window/TerminationSignals.h"
#include "settings/CQV_Registry.h"

using qv::config::Message;
using qv::config::ShowMessage;

namespace {
constexpr const char* kMutexName = "ORVANE_PROPERTY_MUTEX";
constexpr const char* kTitle = "Orvane Property";
} // namespace

CConfigApp::CConfigApp() : CWinApp("qvconfig") {
    m_bNeedsDisplay = true; // the sheet is all it is
}

CConfigApp::~CConfigApp() = default;

BOOL CConfigApp::InitInstance() {
    Enable3dControls();
    // SIGTERM and SIGINT end every open box and the sheet as a quit request does, so nothing is
    // saved: the program ends as Cancel answered "No".
    qv::window::RouteTerminationSignals(0, 0);

    if (HANDLE running = OpenMutex(MUTEX_ALL_ACCESS, FALSE, kMutexName)) {
        (void)running; // kept open until this process ends, as the check left it
        ShowMessage(Message::AlreadyRunning);
        return FALSE;
    }
    m_hMutex = CreateMutex(nullptr, FALSE, kMutexName);

    WSADATA wsaData;
    if (WSAStartup(MAKEWORD(1, 1), &wsaData) != 0) {
        ShowMessage(Message::SocketsFailed);
        return FALSE;
    }

    CQV_Registry defaults;
    defaults.CreateDefaultReg();

    CQV_PropertySheet sheet;
    sheet.ReportUnreadSettings();
    if (sheet.CheckDriver() == 1) {
        sheet.SetTitle(kTitle);
        sheet.DoModal();
    }
    return FALSE;
}

int CConfigApp::ExitInstance() {
    qv::window::RestoreTerminationSignals();
    if (m_hMutex)
        ReleaseMutex(m_hMutex);
    return CWinApp::ExitInstance();
}
