#pragma once
// The application: one global object of a class derived from CWinApp, and a main() that hands
// over to AfxWinMain:
//
//     class CMonitorApp : public CWinApp {
//         BOOL InitInstance() override;               // FALSE ends the program at once
//         BOOL PreTranslateMessage(MSG* pMsg) override;
//         int ExitInstance() override;
//     };
//     CMonitorApp theApp;
//     int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
//
// AfxWinMain makes the Qt application (offscreen when there is no display), sets m_lpCmdLine to
// argv[1..] joined by single blanks, runs InitInstance and, when that returns TRUE, the message
// loop until the quit request (PostQuitMessage; destroying m_pMainWnd posts it), then ExitInstance,
// whose result is the program's exit code. ExitInstance also runs after a failed InitInstance.
// Every key press passes PreTranslateMessage as a WM_KEYDOWN message before it reaches a control;
// the base walks the window's PreTranslateMessage chain, where dialogs handle Escape and Enter.
#include "platform/WinUser.h"

#include <string>

class CWnd;

class CWinApp {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance(); // the quit code
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual int Run();

    BOOL Enable3dControls() { return TRUE; } // the look is the desktop's
    HICON LoadIcon(UINT nIDResource) const;

    // Sets m_lpCmdLine from the arguments (AfxWinMain does this).
    void SetCommandLine(int argc, char** argv);

    LPCTSTR m_pszAppName;
    LPTSTR m_lpCmdLine;
    CWnd* m_pMainWnd = nullptr;
    // A program that is nothing but its windows sets this: without a display it ends with a
    // message instead of running offscreen where nobody can see it.
    bool m_bNeedsDisplay = false;

private:
    std::string m_cmdLine;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
int AfxWinMain(int argc, char** argv);
