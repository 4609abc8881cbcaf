/*
 * Carries window messages to the window thread as Qt events for one dispatcher object, which hands
 * them to the target window's WindowProc. A posted message passes PreTranslate first; a send from
 * another thread skips it and blocks the sender on a shared SendState until the handler has
 * returned or the event is dropped. A quit request is an event too: it marks g_quit and ends the
 * innermost registered modal loop, or the main loop when no modal loop is registered.
 */
#include "platform/window/MessageQueue.h"

#include "platform/window/CWnd.h"
#include "platform/window/KeyRouting.h"
#include "platform/window/MessagePump.h"
#include "platform/window/WindowTable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace qv::window {
namespace {

// Separate event types let DispatchPendingSends pick the sends alone out of Qt's queue.
const QEvent::Type kPosted = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kQuit = static_cast<QEvent::Type>(QEvent::registerEventType());

struct SendState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    LRESULT result = 0;

    // The first call wins. When a handler returns 7, the event's destructor still calls Finish(0)
    // afterwards, and that must not replace the 7 the sender is about to read.
    void Finish(LRESULT r) {
        std::lock_guard lock(mutex);
        if (finished)
            return;
        result = r;
        finished = true;
        done.notify_all();
    }
};

struct MessageEvent : QEvent {
    MessageEvent(QEvent::Type type, MSG m) : QEvent(type), msg(m) {}
    MSG msg;
};

// A send whose event is dropped unhandled (window thread gone) still releases its sender.
struct SentEvent : MessageEvent {
    SentEvent(MSG m, std::shared_ptr<SendState> s) : MessageEvent(kSent, m), state(std::move(s)) {}
    ~SentEvent() override { state->Finish(0); }
    // Shared with the waiting sender, so the state outlives whichever of the two lets go first.
    std::shared_ptr<SendState> state;
};

struct QuitEvent : QEvent {
    explicit QuitEvent(int c) : QEvent(kQuit), code(c) {}
    int code;
};

// Nothing here resets posted, so a RunMainLoop called after the quit request returns the code
// without running.
struct QuitState {
    bool posted = false;
    int code = 0;
    bool inMainLoop = false;
    std::vector<QEventLoop*> modalLoops;
} g_quit;

class Dispatcher : public QObject {
public:
    using QObject::QObject;

protected:
    void customEvent(QEvent* ev) override {
        if (ev->type() == kPosted) {
            DeliverQueued(static_cast<MessageEvent*>(ev)->msg);
        } else if (ev->type() == kSent) {
            auto* sent = static_cast<SentEvent*>(ev);
            const MSG& m = sent->msg;
            sent->state->Finish(DispatchToWindow(m.hwnd, m.message, m.wParam, m.lParam));
        } else if (ev->type() == kQuit) {
            g_quit.posted = true;
            g_quit.code = static_cast<QuitEvent*>(ev)->code;
            // Ends one loop only, the last one pushed, because outer loops cannot return before
            // the inner one. With no loop at all, the flag alone records the request.
            if (!g_quit.modalLoops.empty())
                g_quit.modalLoops.back()->exit(kModalLoopQuit);
            else if (g_quit.inMainLoop)
                QCoreApplication::exit(g_quit.code);
        }
    }
};

std::mutex g_dispatcherMutex;
QPointer<Dispatcher> g_dispatcher;

// Counts the cross-thread sends, so a wait of the window thread can wake for them.
int SendWake() {
    // Non-blocking, so the read in DispatchPendingSends returns at once when no send has been
    // counted.
    static const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

// The dispatcher lives on the window thread and goes with the application object (normally it
// is made there by InitMessageQueue before any other thread posts).
QObject* dispatcher() {
    std::lock_guard lock(g_dispatcherMutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // The QPointer turns null when the dispatcher is destroyed with its application, and a later
    // application object then gets a new one.
    if (!g_dispatcher) {
        auto* d = new Dispatcher;
        // Qt does not allow a parent on another thread, so a dispatcher made elsewhere is only
        // moved to the application's thread.
        if (OnWindowThread())
            d->setParent(app);
        else
            d->moveToThread(app->thread());
        g_dispatcher = d;
    }
    return g_dispatcher.data();
}

} // namespace

LRESULT DispatchToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* r = FindWindow(hwnd);
    if (!r || !r->object)
        return 0;
    return r->object->WindowProc(message, wParam, lParam);
}

void DeliverQueued(MSG msg) {
    if (!FindWindow(msg.hwnd))
        return;
    if (PreTranslate(&msg))
        return;
    // Looks the handle up again, since PreTranslate may have destroyed the window.
    DispatchToWindow(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void InitMessageQueue() {
    dispatcher();
}

bool QuitPosted() {
    return g_quit.posted;
}
int QuitCode() {
    return g_quit.code;
}

void PushModalLoop(QEventLoop* loop) {
    g_quit.modalLoops.push_back(loop);
}
void PopModalLoop(QEventLoop* loop) {
    auto& loops = g_quit.modalLoops;
    loops.erase(std::remove(loops.begin(), loops.end(), loop), loops.end());
}
int ModalDepth() {
    return static_cast<int>(g_quit.modalLoops.size());
}

int RunMainLoop() {
    // Checked first because an exit requested before exec() starts would have no effect on it.
    if (!g_quit.posted && QCoreApplication::instance()) {
        g_quit.inMainLoop = true;
        QCoreApplication::exec();
        g_quit.inMainLoop = false;
    }
    return g_quit.code;
}

int SendWakeFd() {
    return SendWake();
}

void DispatchPendingSends() {
    std::uint64_t count = 0;
    // One read resets the counter however many sends it holds: after three sends it yields 3 and
    // the call below handles all three. It must come before the handling, or it could clear the
    // wake-up of a send that arrived in between.
    [[maybe_unused]] const ssize_t n = ::read(SendWake(), &count, sizeof count);
    if (QObject* d = dispatcher())
        QCoreApplication::sendPostedEvents(d, kSent);
}

bool QuitRequested() {
    return QuitPosted();
}

void PumpMessages() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick; // wakes the wait below at least every 10 ms
    tick.start(10);
    while (!done()) {
        // Thanks to the tick this is reached even when no event arrives. done() gets a last call
        // here, so a condition met just at the deadline still counts.
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void PumpMessagesFor(int ms) {
    PumpMessagesUntil([] { return false; }, ms);
}

} // namespace qv::window

using namespace qv::window;

BOOL IsWindow(HWND hWnd) {
    return hWnd != 0 && WindowExists(hWnd) ? TRUE : FALSE;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    QObject* d = dispatcher();
    if (!d || !IsWindow(hWnd))
        return FALSE;
    QCoreApplication::postEvent(d, new MessageEvent(kPosted, MSG{hWnd, message, wParam, lParam, 0, {0, 0}}));
    return TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Called directly: this thread would otherwise wait for an event that only it can handle.
    if (OnWindowThread())
        return DispatchToWindow(hWnd, message, wParam, lParam);
    QObject* d = dispatcher();
    if (!d || !IsWindow(hWnd))
        return 0;
    auto state = std::make_shared<SendState>();
    // Posted before the descriptor is written, so that a window thread woken by it finds the event
    // already queued.
    QCoreApplication::postEvent(d, new SentEvent(MSG{hWnd, message, wParam, lParam, 0, {0, 0}}, state));
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(SendWake(), &one, sizeof one);
    std::unique_lock lock(state->mutex);
    // The predicate covers a handler that finished before the wait began.
    state->done.wait(lock, [&] { return state->finished; });
    return state->result;
}

void PostQuitMessage(int nExitCode) {
    if (QObject* d = dispatcher())
        QCoreApplication::postEvent(d, new QuitEvent(nExitCode));
}
