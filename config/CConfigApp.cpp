#include "config/CConfigApp.h"

#include "config/CQV_PropertySheet.h"
#include "config/ConfigMessages.h"
#include "core/ProgramStart.h"
#include "platform/window/TerminationSignals.h"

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

    CQV_PropertySheet sheet;
    sheet.ReportUnreadSettings();
    if (sheet.CheckDriver() == 1) {
        sheet.SetTitle(kTitle);
        sheet.DoModal();
    }
    return FALSE;
}

int CConfigApp::ExitInstance() {
    qv::EndProgram(m_hMutex);
    return CWinApp::ExitInstance();
}
