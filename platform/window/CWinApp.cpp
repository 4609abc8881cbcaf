/*
 * Starts and ends the program around one application object. Its constructor records it in g_app,
 * where AfxWinMain finds it, so the object must exist before AfxWinMain is called. AfxWinMain then
 * gives it the command line, makes a QApplication if there is none yet, and drives InitInstance
 * and Run.
 */
#include "platform/window/CWinApp.h"

#include "platform/window/CWnd.h"
#include "platform/window/Icons.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowTable.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName), m_lpCmdLine(nullptr) {
    // Points at the empty string, so the field can be read before SetCommandLine has run.
    m_lpCmdLine = m_cmdLine.data();
    if (g_app)
        std::fprintf(stderr, "a second application object replaces the first\n");
    g_app = this;
}

CWinApp::~CWinApp() {
    // An object that was already replaced must not clear its successor's entry.
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return qv::window::QuitCode();
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    return CWnd::WalkPreTranslateTree(m_pMainWnd ? m_pMainWnd->m_hWnd : 0, pMsg);
}

int CWinApp::Run() {
    qv::window::RunMainLoop();
    return ExitInstance();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIcon(nullptr, nIDResource);
}
void CWinApp::SetCommandLine(int argc, char** argv) {
    m_cmdLine.clear();
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            m_cmdLine += ' ';
        m_cmdLine += argv[i] ? argv[i] : "";
    }
    // Appending may have moved the string's buffer, so the pointer is taken again once the text is
    // complete.
    m_lpCmdLine = m_cmdLine.data();
}

CWinApp* AfxGetApp() {
    return g_app;
}
CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "no application object\n");
        return 1;
    }
    app->SetCommandLine(argc, argv); // before Qt takes its own options out of argv
    if (!QCoreApplication::instance()) {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        // An empty QT_QPA_PLATFORM counts as unset; a non-empty one skips the whole display check,
        // m_bNeedsDisplay included.
        if ((!platform || !*platform) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            const char* name = argc > 0 ? argv[0] : "program";
            if (app->m_bNeedsDisplay) {
                std::fprintf(stderr, "%s: needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set\n",
                             name);
                return 1;
            }
            std::fprintf(stderr, "%s: no display; running offscreen\n", name);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        // Kept to the end of the process: window objects may still go away in static destructors.
        static int qtArgc = argc;
        // QApplication keeps a reference to argc, hence the static copy.
        new QApplication(qtArgc, argv);
    }
    qv::window::EnsureWindowLayer();
    if (!app->InitInstance()) {
        // InitInstance may have created the main window before it failed.
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
