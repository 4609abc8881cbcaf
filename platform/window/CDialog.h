#pragma once
// A dialog built from a registered template (DialogTemplate.h), modal or modeless.
//
//     class CMyDlg : public CDialog {
//     public:
//         CMyDlg() : CDialog(151) {}
//     protected:
//         BOOL OnInitDialog() override;             // controls exist; return TRUE for default focus
//         void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1102, m_list); }
//         const qv::window::MessageMap* GetMessageMap() const override;   // see MessageMap.h
//     };
//
// DoModal creates the window (OnInitDialog, then the first visible, enabled tab stop gets the
// focus), shows it (WM_SHOWWINDOW), and runs a nested loop in which other windows' timers and
// messages go on, until EndDialog; it returns EndDialog's code, -1 when the window could not be
// made or the application is quitting. Escape and the close box end it with IDCANCEL (2) through
// OnCancel; Enter presses the focused push button, else the default push button, else IDOK.
// The owner (the parent's window, else the application's main window, else the innermost modal
// dialog still running) is disabled meanwhile.
// Create makes a modeless window; without WS_VISIBLE in the template it stays hidden.
#include "platform/window/CWnd.h"
#include "platform/window/DialogTemplate.h"

class CDataExchange;
namespace qv::window {
struct ModalState;
}

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless. A null parent makes the application's main window the owner, as the original.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual int DoModal();
    // Modal: ends the loop with nResult. Modeless: hides the window.
    void EndDialog(int nResult);
    // TRUE while the modal loop runs and EndDialog has not been called yet.
    BOOL IsModalRunning() const;

    virtual BOOL OnInitDialog(); // runs UpdateData(FALSE); returns TRUE
    virtual void OnOK();         // UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel();     // EndDialog(IDCANCEL)
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    BOOL PreTranslateMessage(MSG* pMsg) override; // the dialog keys (IsDialogMessage)
    BOOL DestroyWindow() override;
    // Escape and Enter of a key-down message for this dialog or one of its controls.
    BOOL IsDialogMessage(MSG* pMsg);

    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    DWORD GetDefID() const;                // MAKELONG(id, DC_HASDEFID), or 0 without a default push button
    void MapDialogRect(LPRECT rect) const; // dialog units of this dialog's font to pixels
    UINT GetTemplateID() const { return m_nTemplate; }

protected:
    const qv::window::MessageMap* GetMessageMap() const override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The template the window is built from: the registered one of the dialog's id. A dialog
    // whose layout is made at run time (the property sheet) gives its own.
    virtual const qv::window::DialogTemplate* FindTemplate() const;
    // Creates the window from FindTemplate(): OnInitDialog, then the focus (a child dialog leaves
    // the focus to its parent), then shown when the template has WS_VISIBLE.
    BOOL CreateFromTemplate(CWnd* pOwner);

private:
    void FocusFirstTabStop();
    void MoveFocus(bool forward) const;

    UINT m_nTemplate = 0;
    CWnd* m_pOwnerWnd = nullptr;
    qv::window::ModalState* m_pModal = nullptr;
    int m_nModalResult = -1;
};

// The desktop as a parent: a dialog given it has no owner.
CWnd* GetDesktopWindow();
