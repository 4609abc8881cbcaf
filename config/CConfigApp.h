#pragma once
// The settings program's application: one copy at a time (mutex "ORVANE_PROPERTY_MUTEX"), socket
// start-up, missing default settings, then the sheet after the driver check. It has no message
// loop of its own: InitInstance runs the whole program and returns FALSE.
#include "platform/window/Afx.h"

class CConfigApp : public CWinApp {
public:
    CConfigApp();
    ~CConfigApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    HANDLE m_hMutex = nullptr;
};
