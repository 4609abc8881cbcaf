/*
 * Carries a signal out of the handler through a non-blocking pipe to a socket notifier, where
 * Drain turns each byte into a posted message. Pipe and notifier are made once and serve later
 * calls too. Target and message are stored before the handlers are hooked, so the first signal
 * finds them ready.
 */
#include "platform/window/TerminationSignals.h"

#include "platform/window/CWnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qv::window {
namespace {

int g_pipe[2] = {-1, -1};
HWND g_target = 0;
UINT g_message = 0;
QSocketNotifier* g_notifier = nullptr;

void OnTerminationSignal(int signo) {
    // The handler may interrupt code that is about to read errno, which write can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void Drain() {
    unsigned char pending[16];
    ssize_t n;
    // On an empty pipe read fails at once because of O_NONBLOCK, which ends the loop; a blocking
    // pipe would hang the window thread here.
    while ((n = ::read(g_pipe[0], pending, sizeof(pending))) > 0)
        for (ssize_t i = 0; i < n; ++i) {
            if (IsWindow(g_target))
                PostMessage(g_target, g_message, pending[i], 0);
            else
                PostQuitMessage(0);
        }
}

bool Hook(int signo, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(signo, &action, nullptr) == 0;
}

} // namespace

BOOL RouteTerminationSignals(HWND hWnd, UINT nMessage) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return FALSE;
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return FALSE;
    if (!g_notifier) {
        g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
        QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, [] { Drain(); });
    }
    g_target = hWnd;
    g_message = nMessage;
    return Hook(SIGTERM, OnTerminationSignal) && Hook(SIGINT, OnTerminationSignal) ? TRUE : FALSE;
}

void RestoreTerminationSignals() {
    Hook(SIGTERM, SIG_DFL);
    Hook(SIGINT, SIG_DFL);
    g_target = 0;
}

} // namespace qv::window
