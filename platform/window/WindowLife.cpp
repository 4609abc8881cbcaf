/*
 * Takes windows down in a fixed order, gives default answers to messages and runs timers through
 * one sink object per window. A handler may remove the window during a dispatch, so
 * DestroyWindowTree looks its record up again after sending WM_DESTROY and after ending the
 * children. The timers map links the program's timer ids to Qt's: SetTimer and KillTimer maintain
 * it, and the sink searches it when a timer fires.
 */
#include "platform/window/WindowLife.h"

#include "platform/window/CWinApp.h"
#include "platform/window/CWnd.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiInternal.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowTable.h"

#include <QTimerEvent>

#include <cstring>

namespace qv::window {
namespace {

// Receives the Qt timers of one window and turns them into queued WM_TIMER messages.
class TimerSink : public QObject {
public:
    explicit TimerSink(HWND hwnd) : m_hwnd(hwnd) {}

protected:
    void timerEvent(QTimerEvent* e) override {
        WindowRecord* r = FindWindow(m_hwnd);
        if (!r)
            return;
        // The event carries just Qt's id, so the program's id is searched for; a tick without an
        // entry is dropped.
        for (const auto& [id, qtId] : r->timers)
            if (qtId == e->timerId()) {
                DeliverQueued(MSG{m_hwnd, WM_TIMER, id, 0, 0, {0, 0}});
                return;
            }
    }

private:
    HWND m_hwnd;
};

void StopTimers(WindowRecord& r) {
    if (r.timerSink) {
        for (const auto& entry : r.timers)
            r.timerSink->killTimer(entry.second);
        // The sink lives on until the event loop deletes it; its timers are already killed, so it
        // stays silent.
        r.timerSink->deleteLater();
    }
    r.timers.clear();
}

} // namespace

void DestroyWindowTree(HWND hwnd, bool notify) {
    WindowRecord* r = FindWindow(hwnd);
    if (!r || r->destroying)
        return;
    // Stops a second destruction begun from a handler during this one, and makes SetTimer refuse
    // new timers.
    r->destroying = true;
    for (HWND owned : OwnedWindows(hwnd)) {
        if (CWnd* w = CWnd::FromHandle(owned))
            w->DestroyWindow();
        else
            DestroyWindowTree(owned, true);
    }
    if (QWidget* w = WidgetOf(hwnd))
        w->hide();
    if (notify)
        DispatchToWindow(hwnd, WM_DESTROY, 0, 0);
    if (!(r = FindWindow(hwnd)))
        return;
    // A copy, because each child takes itself out of this list through RemoveChild as it ends.
    const std::vector<HWND> children = r->children;
    for (HWND c : children)
        DestroyWindowTree(c, notify);
    if (!(r = FindWindow(hwnd)))
        return;
    StopTimers(*r);
    if (r->ownFont)
        DeleteObject(r->ownFont);
    if (r->child)
        if (WindowRecord* p = FindWindow(r->parent))
            RemoveChild(*p, *r);

    // All that is needed later is taken out before RemoveWindow drops the record. An object the
    // record owned lives in own until this function returns.
    CWnd* object = r->object;
    std::unique_ptr<CWnd> own = std::move(r->ownObject);
    QPointer<QWidget> widget = r->widget;
    RemoveWindow(hwnd);
    if (widget)
        widget->deleteLater(); // we may be inside one of its own event handlers
    // The object may hold another handle by now, which must stay.
    if (object && object->m_hWnd == hwnd)
        object->m_hWnd = 0;
    if (own)
        own->m_hWnd = 0;
    // The end of the main window ends the message loop.
    if (CWinApp* app = AfxGetApp(); app && object && app->m_pMainWnd == object) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // An object held in own is deleted on return, so it gets no PostNcDestroy, where it could
    // delete itself first.
    if (notify && object && object != own.get())
        object->PostNcDestroy(); // may delete the object
}

LRESULT DefaultWindowMessage(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* r = FindWindow(wnd.m_hWnd);
    if (!r)
        return 0;
    switch (message) {
    case WM_SETFONT:
        r->font = static_cast<HFONT>(wParam);
        if (r->widget)
            r->widget->setFont(FontOf(r->font));
        if (lParam && r->widget)
            r->widget->update();
        return 0;
    case WM_GETFONT: {
        if (r->font)
            return r->font;
        // Without a font of its own, a control answers with its parent's ownFont.
        WindowRecord* top = r->child ? FindWindow(r->parent) : r;
        return top ? top->ownFont : 0;
    }
    case WM_SETTEXT:
        wnd.SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        CString text;
        wnd.GetWindowText(text);
        // Leaves room for the zero: a 20-character text in a buffer of 8 copies 7 and returns 7.
        // The test for wParam 0 above keeps the subtraction from wrapping round.
        const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), wParam - 1);
        std::memcpy(buffer, text.c_str(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETICON:
        return wnd.SetIcon(static_cast<HICON>(lParam), wParam != 0);
    default:
        return 0;
    }
}

} // namespace qv::window

using namespace qv::window;

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*)(HWND, UINT, UINT_PTR, DWORD)) {
    WindowRecord* r = Record();
    if (!r || r->destroying)
        return 0;
    if (!r->timerSink)
        r->timerSink = new TimerSink(m_hWnd);
    // Setting an id that is already running replaces its timer, so it does not tick twice.
    if (auto it = r->timers.find(nIDEvent); it != r->timers.end())
        r->timerSink->killTimer(it->second);
    // As on the original, intervals below 10 ms count as 10 ms.
    const int qtId = r->timerSink->startTimer(static_cast<int>(std::clamp<UINT>(nElapse, 10, 0x7FFFFFFF)),
                                              Qt::PreciseTimer);
    // The old timer is already killed at this point, so its entry must go too when no new one
    // starts.
    if (qtId == 0) {
        r->timers.erase(nIDEvent);
        return 0;
    }
    r->timers[nIDEvent] = qtId;
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    WindowRecord* r = Record();
    if (!r)
        return FALSE;
    auto it = r->timers.find(nIDEvent);
    if (it == r->timers.end())
        return FALSE;
    if (r->timerSink)
        r->timerSink->killTimer(it->second);
    r->timers.erase(it);
    return TRUE;
}
