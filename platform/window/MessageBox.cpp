/*
 * Shows a text in a small modal dialog built from a template in code, or, when an environment
 * variable asks for it, prints the text and answers at once. The template is registered during
 * static initialisation; the dialog class names it by id and fills in title and text once its
 * window exists.
 */
#include "platform/window/MessageBox.h"

#include "platform/window/CDialog.h"
#include "platform/window/CWinApp.h"
#include "platform/window/ModalClicks.h"

#include <cstdio>
#include <cstdlib>

using namespace qv::window;

namespace {

constexpr UINT kTemplateId = 0xF0F0;
constexpr UINT kTextId = 0xF0F1;

// In a dialog 210 units wide the 50-unit button is centred at x = (210 - 50) / 2 = 80.
const DialogControl kControls[] = {
    {.id = 0xFFFF, .kind = ControlKind::Icon, .x = 10, .y = 10, .cx = 21, .cy = 20, .text = "#32515"},
    {.id = kTextId, .kind = ControlKind::Static, .x = 40, .y = 10, .cx = 160, .cy = 20},
    {.id = IDOK,
     .kind = ControlKind::PushButton,
     .x = 80,
     .y = 38,
     .cx = 50,
     .cy = 14,
     .text = "OK",
     .style = BS_DEFPUSHBUTTON},
};
const DialogTemplate kTemplate{.id = kTemplateId,
                               .caption = "",
                               .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                               .cx = 210,
                               .cy = 59,
                               .controls = kControls};
const DialogTemplateRegistration kRegistered(kTemplate);

const char* Title() {
    const CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "Message";
}

class CMessageBoxDlg : public CDialog {
public:
    explicit CMessageBoxDlg(LPCTSTR text) : CDialog(kTemplateId), m_text(text) {}

protected:
    // The text control is empty in the template, so each box sets its own text here.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetWindowText(Title());
        SetDlgItemText(kTextId, m_text);
        return TRUE;
    }

private:
    CString m_text;
};

} // namespace

// Type and help id are ignored: every box has the same icon and single button.
int AfxMessageBox(LPCTSTR lpszText, UINT, UINT) {
    // Any non-empty value counts; its content is not read, and the answer is IDOK.
    if (const char* answer = std::getenv("QV_MSGBOX_ANSWER"); answer && *answer) {
        qv::window::NoteModalShown();
        std::fprintf(stderr, "msgbox: %s: %s\n", Title(), lpszText ? lpszText : "");
        return IDOK;
    }
    CMessageBoxDlg box(lpszText);
    return box.DoModal();
}
