/*
 * Runs a modal box whose buttons are created while the dialog initialises. DoModal first looks for
 * a scripted answer in the environment and returns it without opening a window; otherwise the
 * dialog opens and OnInitDialog copies the caller's texts into the controls and builds the button
 * row. Each button handler ends the dialog with its own control id, which becomes DoModal's
 * result. The public members must therefore be filled before DoModal is called.
 */
#include "core/CQV_MdlMsgbox.h"

#include "core/MsgboxTemplate.h"
#include "platform/window/ModalClicks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Matches the size of m_btnUser and m_strButton, so a clamped count is a valid loop bound for both
// arrays.
constexpr int kMaxButtons = 4;
int Clamp(int count) {
    return std::clamp(count, 0, kMaxButtons);
}
} // namespace

CQV_MdlMsgbox::CQV_MdlMsgbox(CWnd* pParent)
    : CDialog(IDD_MDLMSGBOX, pParent), m_nButtonCount(0), m_nDefaultButton(0) {}

CQV_MdlMsgbox::~CQV_MdlMsgbox() = default;

const MessageMap* CQV_MdlMsgbox::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    OnCommand<&CQV_MdlMsgbox::OnUserBtn1>(IDC_MSGBOX_BUTTON1),
                                    OnCommand<&CQV_MdlMsgbox::OnUserBtn2>(IDC_MSGBOX_BUTTON1 + 1),
                                    OnCommand<&CQV_MdlMsgbox::OnUserBtn3>(IDC_MSGBOX_BUTTON1 + 2),
                                    OnCommand<&CQV_MdlMsgbox::OnUserBtn4>(IDC_MSGBOX_BUTTON1 + 3),
                                    On<WM_SHOWWINDOW, &CQV_MdlMsgbox::OnShowWindow>(),
                                }};
    return &map;
}

void CQV_MdlMsgbox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

void CQV_MdlMsgbox::PostNcDestroy() {
    CDialog::PostNcDestroy();
}

// The scripted path skips OnInitDialog, so no controls exist and the texts are printed straight
// from the members.
int CQV_MdlMsgbox::DoModal() {
    if (const auto answer = qv::MsgboxScriptedAnswer(std::getenv("QV_MSGBOX_ANSWER"), m_nButtonCount)) {
        qv::window::NoteModalShown();
        std::fprintf(stderr, "msgbox: %s: %s | %s\n", m_strTitle.c_str(), m_strMessage[0].c_str(),
                     m_strMessage[1].c_str());
        std::fflush(stderr);
        return *answer;
    }
    return CDialog::DoModal();
}

BOOL CQV_MdlMsgbox::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_MSGBOX_LINE1, m_strMessage[0]);
    SetDlgItemText(IDC_MSGBOX_LINE2, m_strMessage[1]);
    SetWindowText(m_strTitle);
    // Comes after the base OnInitDialog because the placeholders must exist before they can be
    // measured.
    CreateVariabilityButton(m_nButtonCount, m_nDefaultButton, m_strButton[0], m_strButton[1], m_strButton[2],
                            m_strButton[3]);
    return TRUE;
}

void CQV_MdlMsgbox::CreateVariabilityButton(int nCount, int nDefault, CString strButton1, CString strButton2,
                                            CString strButton3, CString strButton4) {
    CWnd* dummy1 = GetDlgItem(IDC_MSGBOX_DUMMY1);
    CWnd* dummy2 = GetDlgItem(IDC_MSGBOX_DUMMY2);
    // Without both placeholders there is no size or spacing to work from, so no button is made.
    if (!dummy1 || !dummy2)
        return;
    CRect rcDummy1, rcDummy2, rcDialog;
    dummy1->GetWindowRect(rcDummy1);
    dummy2->GetWindowRect(rcDummy2);
    GetWindowRect(rcDialog);
    const CString* captions[kMaxButtons] = {&strButton1, &strButton2, &strButton3, &strButton4};
    const int count = Clamp(nCount);
    for (int i = 0; i < count; ++i) {
        // Starting from the first placeholder keeps its top and bottom; GetButtonPoint replaces
        // only the left and right edges.
        CRect rc = rcDummy1;
        GetButtonPoint(count, i, &rc.left, &rc.right, rcDialog, rcDummy1, rcDummy2);
        // All rectangles so far are in screen coordinates, while a child window is created in its
        // parent's client coordinates.
        ScreenToClient(rc);
        if (!m_btnUser[i].Create(*captions[i], WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rc, this,
                                 static_cast<UINT>(IDC_MSGBOX_BUTTON1 + i)))
            continue; // a button that cannot be made is left out; Escape still closes the box
        m_btnUser[i].SetFont(dummy1->GetFont(), TRUE);
        // nDefault counts from 1 and i from 0: a default of 2 selects i = 1, control 5501. A
        // default of 0 matches no button.
        if (nDefault == i + 1) {
            m_btnUser[i].SetButtonStyle(BS_DEFPUSHBUTTON, TRUE);
            if (CWnd* focus = GetDlgItem(IDC_MSGBOX_BUTTON1 + nDefault - 1))
                focus->SetFocus();
        } else {
            m_btnUser[i].SetButtonStyle(BS_PUSHBUTTON, TRUE);
        }
    }
    // Hidden only now that their rectangles and font have been used; this happens for a count of 0
    // as well.
    dummy1->ShowWindow(SW_HIDE);
    dummy2->ShowWindow(SW_HIDE);
}

void CQV_MdlMsgbox::GetButtonPoint(int nCount, int nIndex, LONG* pLeft, LONG* pRight, CRect rcDialog,
                                   CRect rcDummy1, CRect rcDummy2) {
    if (nCount < 1 || nCount > kMaxButtons || nIndex < 0 || nIndex >= nCount || !pLeft || !pRight)
        return;
    const LONG width = rcDummy1.right - rcDummy1.left;
    // Neighbouring buttons start width + gap apart: a width of 75 and a gap of 10 put the left
    // edges 85 pixels apart.
    const LONG gap = rcDummy2.left - rcDummy1.right;
    const LONG centre = rcDialog.left + (rcDialog.right - rcDialog.left) / 2;
    const LONG half = nCount % 2 == 0 ? width * (nCount / 2) : width / 2 + width * ((nCount - 1) / 2);
    *pLeft = centre - half + nIndex * (width + gap);
    *pRight = *pLeft + width;
}

// Re-applied at every show: the platform moves the focus to the first tab stop after
// OnInitDialog, so the default button takes it back here.
void CQV_MdlMsgbox::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    const int count = Clamp(m_nButtonCount);
    for (int i = 0; i < count; ++i) {
        // Creation may have failed for this button, and without a window it can take neither style
        // nor focus.
        if (!m_btnUser[i].m_hWnd)
            continue;
        if (i + 1 == m_nDefaultButton) {
            m_btnUser[i].SetButtonStyle(BS_DEFPUSHBUTTON, TRUE);
            if (CWnd* focus = GetDlgItem(IDC_MSGBOX_BUTTON1 + i))
                focus->SetFocus();
        } else {
            m_btnUser[i].SetButtonStyle(BS_PUSHBUTTON, TRUE);
        }
    }
}

void CQV_MdlMsgbox::OnUserBtn1() {
    EndDialog(IDC_MSGBOX_BUTTON1);
}
void CQV_MdlMsgbox::OnUserBtn2() {
    EndDialog(IDC_MSGBOX_BUTTON1 + 1);
}
void CQV_MdlMsgbox::OnUserBtn3() {
    EndDialog(IDC_MSGBOX_BUTTON1 + 2);
}
void CQV_MdlMsgbox::OnUserBtn4() {
    EndDialog(IDC_MSGBOX_BUTTON1 + 3);
}

namespace qv {

std::optional<int> MsgboxScriptedAnswer(const char* answer, int nButtonCount) {
    if (!answer || !*answer)
        return std::nullopt;
    char* end = nullptr;
    const long n = std::strtol(answer, &end, 10);
    // The whole text must be a number in range. For a two-button box "2" gives 5500 + 2 - 1 =
    // 5501, while "3" and "2x" both fall through to IDCANCEL.
    if (*end == '\0' && n >= 1 && n <= Clamp(nButtonCount))
        return IDC_MSGBOX_BUTTON1 + static_cast<int>(n) - 1;
    return IDCANCEL;
}

} // namespace qv
