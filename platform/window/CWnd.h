#pragma once
// A window: a thin object over a window handle. The handle names a Qt widget in the window
// layer's handle table; the object answers the window's messages through its message map
// (see MessageMap.h). Geometry is in pixels: window rectangles in screen coordinates, client
// rectangles from (0, 0). Everything here runs on the window thread, except PostMessage and
// SendMessage, which any thread may call.
#include "platform/CString.h"
#include "platform/window/CRect.h"
#include "platform/window/MessageMap.h"

class CFont;
class CDC;
namespace qv::window {
struct WindowRecord;
}

inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = 0;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object answering the handle's messages, or null when the handle is no window.
    static CWnd* FromHandle(HWND hWnd);
    // Insert-after markers of SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // Messages. SendMessage from the window thread calls the handler directly; from another thread
    // it waits until the window thread has handled the message and returns the handler's result.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual const qv::window::MessageMap* GetMessageMap() const;
    // PreTranslateMessage of the message's window and each parent or owner up to hWndStop.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    // Life: DestroyWindow sends WM_DESTROY, destroys owned windows and controls, clears m_hWnd
    // and last calls PostNcDestroy (which may delete the object). Destroying the application's
    // main window ends the message loop.
    virtual BOOL DestroyWindow();
    virtual void PostNcDestroy();
    virtual void BeginModalState();
    virtual void EndModalState();

    // Timers: WM_TIMER with the id arrives through the queue every nElapse milliseconds until
    // killed. Setting an existing id restarts it. Returns the id, 0 when there is no window.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*unused)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Controls by id.
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    void SetDlgItemText(int nID, LPCTSTR text);
    int GetDlgItemText(int nID, CString& text) const;
    // The control's text as a decimal number: leading blanks, an optional sign when bSigned, then
    // digits up to the first other character. *lpTrans := FALSE and 0 when it holds none, or one
    // that does not fit.
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    void CheckDlgButton(int nID, UINT nCheck);
    UINT IsDlgButtonChecked(int nID) const;
    // The control after (GW_HWNDNEXT) or before (GW_HWNDPREV) this one in its dialog's z-order,
    // which is the template's order; null at either end.
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;

    // Text and state.
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    BOOL EnableWindow(BOOL bEnable = TRUE); // returns TRUE when the window was disabled before
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow); // returns TRUE when the window was visible before
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    DWORD GetStyle() const;
    void UpdateWindow();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // Geometry in pixels.
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

protected:
    // What a message does when no map entry takes it.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Default handling of the standard messages: a derived handler calls these as its base.
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnPaint();
    void OnClose();
    void OnSysCommand(UINT nID, LPARAM lParam);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    HCURSOR OnQueryDragIcon();

    qv::window::WindowRecord* Record() const;

private:
    explicit CWnd(HWND marker) : m_hWnd(marker) {}
};

// Free forms of the calls, by handle.
BOOL IsWindow(HWND hWnd); // any thread
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Ends the message loop (and any modal loop running in it) with exit code nExitCode.
void PostQuitMessage(int nExitCode);

namespace qv::window {

// The control holding the keyboard focus within the window hWnd, whether or not that window is
// active (it takes the focus when the window is activated); 0 when none.
HWND FocusWithin(HWND hWnd);

} // namespace qv::window
