// CWnd: message dispatch, pre-translation and the end of a window's life.
#include "platform/window/CWnd.h"

#include "platform/window/CWinApp.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowLife.h"
#include "platform/window/WindowTable.h"

using namespace qv::window;

// These objects carry marker values in m_hWnd instead of real windows; SetWindowPos tells them
// apart by comparing that value.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace qv::window {

// Searches the most derived map first, then its bases, so a derived class's entry wins over a base
// entry for the same message. Messages other than WM_COMMAND match on the number alone.
const MessageEntry* FindMessageEntry(const MessageMap* map, UINT message, WPARAM wParam) {
    for (; map; map = map->base)
        for (const MessageEntry& e : map->entries) {
            if (e.message != message)
                continue;
            if (message != WM_COMMAND)
                return &e;
            // WM_COMMAND packs the control id in the low word and the notification code in the
            // high word: wParam 0x000103E9 is id 1001 with code 1, and matches an entry with code
            // 1 and an id range of 1000 to 1010.
            const UINT id = LOWORD(wParam);
            if (e.code == HIWORD(wParam) && id >= e.idFirst && id <= e.idLast)
                return &e;
        }
    return nullptr;
}

} // namespace qv::window

// An object going away before its window: a bound control hands the handle back to its own
// wrapper; the window's owner object takes the window with it, without messages (the derived
// parts of the object are already gone).
CWnd::~CWnd() {
    if (!m_hWnd)
        return;
    WindowRecord* r = FindWindow(m_hWnd);
    // Another object answers for the handle by now, or the window is gone, so this object just
    // forgets the handle and leaves the window alone.
    if (!r || r->object != this) {
        m_hWnd = 0;
        return;
    }
    // The second test matters when the record's own wrapper is the object being destroyed: it
    // cannot hand the handle back to itself and goes on to take the window down.
    if (r->ownObject && r->ownObject.get() != this) {
        r->object = r->ownObject.get();
        m_hWnd = 0;
        return;
    }
    DestroyWindowTree(m_hWnd, false);
    m_hWnd = 0;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    WindowRecord* r = FindWindow(hWnd);
    return r ? r->object : nullptr;
}

WindowRecord* CWnd::Record() const {
    return FindWindow(m_hWnd);
}

// The root of each map chain: no entries and a null base, which ends the search in
// FindMessageEntry.
const MessageMap* CWnd::GetMessageMap() const {
    static const MessageMap map{nullptr, {}};
    return &map;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const MessageMap* map = GetMessageMap();
    // The separate colour messages share one WM_CTLCOLOR entry. The offset from WM_CTLCOLORMSGBOX
    // tells the handler the kind of control, 0 for a message box up to 6 for a static control.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        if (const MessageEntry* e = FindMessageEntry(map, WM_CTLCOLOR, 0)) {
            // The arguments live on this stack frame, so a handler may use them only during the
            // call.
            CtlColorArgs args{reinterpret_cast<CDC*>(wParam), FromHandle(static_cast<HWND>(lParam)),
                              message - WM_CTLCOLORMSGBOX};
            return e->thunk(this, reinterpret_cast<WPARAM>(&args), 0);
        }
        return DefWindowProc(message, wParam, lParam);
    }
    if (const MessageEntry* e = FindMessageEntry(map, message, wParam))
        return e->thunk(this, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are not part of the command: 0xF063 is still
        // SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Sent as a message rather than destroying directly, so that a WM_CLOSE handler can
            // refuse or ask first.
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    default:
        return DefaultWindowMessage(*this, message, wParam, lParam);
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND h = pMsg->hwnd; h;) {
        WindowRecord* r = FindWindow(h);
        if (!r)
            break;
        // A TRUE answer ends the walk with no further look at the window, which the handler may
        // have destroyed.
        if (r->object && r->object->PreTranslateMessage(pMsg))
            return TRUE;
        // Tested after the call, so hWndStop itself still gets its turn; with 0 the walk runs to
        // the topmost parent or owner.
        if (h == hWndStop)
            break;
        r = FindWindow(h); // the handler may have destroyed it
        h = r ? r->parent : 0;
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd || !FindWindow(m_hWnd))
        return FALSE;
    // PostNcDestroy may delete this object during the call, so no member may be touched
    // afterwards.
    DestroyWindowTree(m_hWnd, true);
    return TRUE;
}

void CWnd::PostNcDestroy() {}
void CWnd::BeginModalState() {}
void CWnd::EndModalState() {}

// This and the handlers below repack their arguments and go straight to DefWindowProc. Going
// through WindowProc instead would find the derived map entry again and recurse.
void CWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    DefWindowProc(WM_SHOWWINDOW, static_cast<WPARAM>(bShow), nStatus);
}
void CWnd::OnSize(UINT nType, int cx, int cy) {
    DefWindowProc(WM_SIZE, nType, MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy)));
}
void CWnd::OnTimer(UINT_PTR nIDEvent) {
    DefWindowProc(WM_TIMER, nIDEvent, 0);
}
void CWnd::OnDestroy() {
    DefWindowProc(WM_DESTROY, 0, 0);
}
void CWnd::OnPaint() {
    DefWindowProc(WM_PAINT, 0, 0);
}
void CWnd::OnClose() {
    DefWindowProc(WM_CLOSE, 0, 0);
}
void CWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    DefWindowProc(WM_SYSCOMMAND, nID, lParam);
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return 0;
}
HCURSOR CWnd::OnQueryDragIcon() {
    return 0;
}
