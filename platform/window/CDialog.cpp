// CDialog: creation from a template, the modal loop, data exchange.
#include "platform/window/CDialog.h"

#include "platform/window/CWinApp.h"
#include "platform/window/DataExchange.h"
#include "platform/window/DialogBuilder.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/ModalClicks.h"
#include "platform/window/ModalScript.h"
#include "platform/window/WindowTable.h"

#include <QEventLoop>

#include <cstdio>
#include <vector>

namespace qv::window {
// Lives on DoModal's stack, and m_pModal points to it only during that call. The flag ended is
// needed besides the loop because QEventLoop::exit has no effect before exec starts; a dialog
// ended in OnInitDialog is recognised by the flag and its loop is never entered.
struct ModalState {
    QEventLoop loop;
    bool ended = false;
};
} // namespace qv::window

using namespace qv::window;

namespace {
// The dialogs whose modal loops run, innermost last.
std::vector<CDialog*>& ModalDialogs() {
    static std::vector<CDialog*> dialogs;
    return dialogs;
}
} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nTemplate(nIDTemplate), m_pOwnerWnd(pParentWnd) {}

CDialog::~CDialog() = default;

// The map is built at the first call and chained to CWnd's. Pointers to virtual members still
// dispatch to overrides, so a derived dialog that overrides OnOK or OnCancel needs no entry of its
// own.
const MessageMap* CDialog::GetMessageMap() const {
    static const MessageMap map{CWnd::GetMessageMap(),
                                {
                                    OnCommand<&CDialog::OnOK>(IDOK),
                                    OnCommand<&CDialog::OnCancel>(IDCANCEL),
                                }};
    return &map;
}

const DialogTemplate* CDialog::FindTemplate() const {
    return FindDialogTemplate(m_nTemplate);
}

BOOL CDialog::CreateFromTemplate(CWnd* pOwner) {
    if (m_hWnd)
        return FALSE;
    const DialogTemplate* t = FindTemplate();
    if (!t) {
        std::fprintf(stderr, "dialog template %u does not exist\n", m_nTemplate);
        return FALSE;
    }
    const HWND hwnd = BuildDialog(*t, this, pOwner ? pOwner->m_hWnd : 0);
    if (!hwnd)
        return FALSE;
    const BOOL defaultFocus = OnInitDialog();
    if (m_hWnd != hwnd || !FindWindow(hwnd))
        return FALSE; // destroyed while initialising
    if (defaultFocus && !(t->style & WS_CHILD))
        FocusFirstTabStop();
    if (t->style & WS_VISIBLE)
        ShowWindow(SW_SHOWNORMAL);
    return m_hWnd == hwnd;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    if (m_hWnd)
        return FALSE;
    if (!pParentWnd)
        pParentWnd = AfxGetMainWnd();
    m_nTemplate = nIDTemplate;
    return CreateFromTemplate(pParentWnd);
}

// Returns only after the loop has ended and the window is gone. The result starts at -1, so a
// failed creation, or a window destroyed without EndDialog, gives -1.
int CDialog::DoModal() {
    if (m_hWnd)
        return -1;
    qv::window::NoteModalShown();
    CWnd* owner = m_pOwnerWnd ? m_pOwnerWnd->GetTopLevelParent() : AfxGetMainWnd();
    // A box opened from inside another modal dialog without an owner belongs to that dialog, so
    // the operator cannot work in both at once.
    if (!owner && !ModalDialogs().empty())
        owner = ModalDialogs().back();
    // A dialog that is itself the main window would otherwise become its own owner and be disabled
    // below.
    if (owner == this)
        owner = nullptr;
    const HWND ownerHwnd = owner ? owner->m_hWnd : 0;
    // Only an owner that was enabled is enabled again. If dialog A has disabled the main window
    // and box B opens with the same owner, B finds it disabled and leaves it so, and A stays modal
    // after B closes.
    const bool reenableOwner = owner && owner->IsWindowEnabled();
    if (reenableOwner)
        owner->EnableWindow(FALSE);

    ModalState modal;
    m_pModal = &modal;
    m_nModalResult = -1;
    bool quit = false;
    ModalDialogs().push_back(this);
    if (CreateFromTemplate(owner)) {
        if (!modal.ended && !IsWindowVisible())
            ShowWindow(SW_SHOWNORMAL);
        // A quit posted while the dialog was being created must not be followed by a new loop.
        if (QuitPosted()) {
            quit = true;
        } else if (!modal.ended && m_hWnd) {
            PushModalLoop(&modal.loop);
            StartModalScript(*this);
            quit = modal.loop.exec() == kModalLoopQuit;
            PopModalLoop(&modal.loop);
        }
    }
    m_pModal = nullptr;
    std::erase(ModalDialogs(), this);
    if (quit)
        m_nModalResult = -1;
    // The owner may have been destroyed during the loop, so its handle, saved beforehand, is
    // looked up before the pointer is used.
    if (reenableOwner && FindWindow(ownerHwnd)) {
        owner->EnableWindow(TRUE);
        // As the original: the owner is the active window again, its focus where it was.
        if (owner->IsWindowVisible())
            owner->SetForegroundWindow();
    }
    if (m_hWnd)
        DestroyWindow();
    if (quit)
        PostQuitMessage(QuitCode()); // for the loops outside this one
    return m_nModalResult;
}

// Only asks the loop to stop: the caller's remaining code still runs with the window in place, and
// DoModal destroys it afterwards.
void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    if (m_pModal) {
        m_pModal->ended = true;
        m_pModal->loop.exit(0);
    } else {
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::IsModalRunning() const {
    return m_pModal && !m_pModal->ended ? TRUE : FALSE;
}

// Stops a running loop first, since DoModal would otherwise go on waiting for a window that no
// longer exists.
BOOL CDialog::DestroyWindow() {
    if (m_pModal && !m_pModal->ended) {
        m_pModal->ended = true;
        m_pModal->loop.exit(0);
    }
    return CWnd::DestroyWindow();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// When the exchange fails the dialog stays open.
void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    if (!m_hWnd)
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

// The conversion takes a position and a size, hence the differences; the result overwrites rect.
void CDialog::MapDialogRect(LPRECT rect) const {
    const DialogTemplate* t = FindTemplate();
    const DialogFont font = t ? t->font : DialogFont{"MS Sans Serif", 8};
    *rect =
        DialogUnitsToPixels(font, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

CWnd* GetDesktopWindow() {
    struct Desktop : CWnd {
        Desktop() { m_hWnd = kDesktopWindow; }
        // Runs before CWnd's destructor, which then finds no handle to act on.
        ~Desktop() override { m_hWnd = 0; }
    };
    static Desktop desktop;
    return &desktop;
}
