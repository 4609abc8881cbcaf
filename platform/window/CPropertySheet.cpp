// CPropertySheet: the sheet's window made at run time, its layout, and the change of pages.
#include "platform/window/CPropertySheet.h"

#include "platform/window/CPropertyPage.h"
#include "platform/window/CTabCtrl.h"
#include "platform/window/WindowTable.h"

#include <QApplication>

#include <algorithm>

using namespace qv::window;

namespace {

// Without WS_VISIBLE the sheet stays hidden through OnInitDialog, while it is laid out, and
// CDialog::DoModal shows it afterwards.
constexpr DWORD kSheetStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_3DLOOK;
// Dialog units of the sheet's font.
constexpr int kMargin = 7;
constexpr int kButtonGap = 4;    // between two buttons
constexpr int kButtonsBelow = 6; // between the tabs and the buttons
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

struct StandardButton {
    UINT id;
    const char* text;
    DWORD style;
};
// The order is the order of places from left to right: LayOut walks this table by index with a
// fixed count of 4, so a change here needs one there.
constexpr StandardButton kButtons[] = {
    {IDOK, "OK", BS_DEFPUSHBUTTON},
    {IDCANCEL, "Cancel", 0},
    {ID_APPLY_NOW, "&Apply", WS_DISABLED},
    {IDHELP, "Help", 0},
};

} // namespace

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CDialog(0, pParentWnd), m_psh{}, m_strCaption(pszCaption) {
    m_psh.dwSize = sizeof(PROPSHEETHEADER);
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::~CPropertySheet() = default;

const MessageMap* CPropertySheet::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    OnMessage<&CPropertySheet::OnNotify>(WM_NOTIFY),
                                }};
    return &map;
}

// A null page or one already added is ignored. Before the window exists the page is only stored
// and OnInitDialog makes its tab; afterwards the tab is added at once, at the index the page has
// just received.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (!pPage || std::find(m_pages.begin(), m_pages.end(), pPage) != m_pages.end())
        return;
    m_pages.push_back(pPage);
    m_psh.nPages = static_cast<UINT>(m_pages.size());
    if (CTabCtrl* tab = GetTabControl())
        tab->InsertItem(GetPageCount() - 1, pPage->GetCaption());
}

// Null for an index out of range, which includes the -1 that m_nActive holds while no page is
// shown.
CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

CTabCtrl* CPropertySheet::GetTabControl() const {
    return dynamic_cast<CTabCtrl*>(GetDlgItem(static_cast<int>(AFX_IDC_TAB_CONTROL)));
}

// Before the window exists the text is only kept, and BuildTemplate takes it up.
void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
    m_strCaption = (nStyle & PSH_PROPTITLE) ? CString("Properties for ") + lpszText : CString(lpszText);
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

const DialogTemplate* CPropertySheet::FindTemplate() const {
    return &m_template;
}

// The window's controls: the tab control and the standard buttons; OnInitDialog places them.
void CPropertySheet::BuildTemplate() {
    // DoModal may be called again on the same sheet; without this the controls would be doubled.
    m_controls.clear();
    m_controls.push_back({.id = AFX_IDC_TAB_CONTROL, .kind = ControlKind::Tab, .cx = 10, .cy = 10});
    for (const StandardButton& b : kButtons)
        m_controls.push_back({.id = b.id,
                              .kind = ControlKind::PushButton,
                              .cx = kButtonWidth,
                              .cy = kButtonHeight,
                              .text = b.text,
                              .style = b.style});
    // The size is provisional: LayOut sets the final one from the pages.
    m_template = DialogTemplate{.id = 0,
                                .caption = m_strCaption.c_str(),
                                .style = kSheetStyle,
                                .cx = 100,
                                .cy = 60,
                                .controls = m_controls};
}

int CPropertySheet::DoModal() {
    if (m_hWnd)
        return -1;
    BuildTemplate();
    // Forgets the page of an earlier run, so the first ShowPage has no old page to hide.
    m_nActive = -1;
    return CDialog::DoModal();
}

BOOL CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CTabCtrl* tab = GetTabControl())
        for (int i = 0; i < GetPageCount(); ++i)
            tab->InsertItem(i, GetPage(i)->GetCaption());
    // Must come before ShowPage, which places a new page inside the tab control's final rectangle.
    LayOut();
    // A start page past the end becomes the last one: 5 with three pages opens index 2.
    if (GetPageCount() > 0)
        ShowPage(std::min(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1));
    return TRUE;
}

void CPropertySheet::LayOut() {
    CTabCtrl* tab = GetTabControl();
    QWidget* sheet = WidgetOf(m_hWnd);
    if (!tab || !sheet)
        return;
    // The widest and the tallest page may differ: 200 x 150 and 180 x 170 pixels give an area of
    // 200 x 170.
    LONG pageW = 0, pageH = 0;
    for (CPropertyPage* page : m_pages) {
        const SIZE s = page->GetPageSize();
        pageW = std::max(pageW, s.cx);
        pageH = std::max(pageH, s.cy);
    }
    // Mapped as a square because a dialog unit has different pixel sizes across and down.
    CRect unit(0, 0, kMargin, kMargin);
    MapDialogRect(unit);
    const int mx = unit.right, my = unit.bottom;

    CRect tabRect(mx, my, mx + pageW, my + pageH);
    // Grows the page area to the whole tab control, which moves its corner up and left. The offset
    // brings the corner back to the margin: with mx = 10 and an enlarged left of 6, everything
    // moves 4 to the right.
    tab->AdjustRect(TRUE, tabRect);
    tabRect.OffsetRect(mx - tabRect.left, my - tabRect.top);
    tab->MoveWindow(tabRect);

    // Starting the rectangle at kButtonsBelow makes its mapped top the distance below the tabs, so
    // one conversion gives distance, width and height.
    CRect button(0, kButtonsBelow, kButtonWidth, kButtonsBelow + kButtonHeight);
    MapDialogRect(button);
    CRect gap(0, 0, kButtonGap, 0);
    MapDialogRect(gap);
    const bool help = (m_psh.dwFlags & PSH_HASHELP) != 0;
    const int slotCount = help ? 4 : 3;
    const int top = tabRect.bottom + button.top;
    for (int k = 0; k < 4; ++k) {
        CWnd* b = GetDlgItem(static_cast<int>(kButtons[k].id));
        if (!b)
            continue;
        // Counts back from the tabs' right edge. With right = 400, width 75, gap 6 and three
        // places, OK starts at 400 - 225 - 12 = 163 and Apply at 325, ending at 400. Help would
        // then start at 406, but it is hidden below.
        const int left = tabRect.right - (slotCount - k) * button.Width() - (slotCount - 1 - k) * gap.right;
        b->MoveWindow(left, top, button.Width(), button.Height());
    }
    if (m_psh.dwFlags & PSH_NOAPPLYNOW)
        GetDlgItem(static_cast<int>(ID_APPLY_NOW))->ShowWindow(SW_HIDE);
    if (!help)
        GetDlgItem(IDHELP)->ShowWindow(SW_HIDE);

    sheet->setFixedSize(tabRect.right + mx, top + button.Height() + my);
    // Centred only now that the size is final.
    if (m_template.style & DS_CENTER)
        CenterWindow();
}

// Does not ask the shown page whether it may be left; callers do that first. A page that cannot be
// created leaves the shown one as it was.
BOOL CPropertySheet::ShowPage(int nPage) {
    CPropertyPage* page = GetPage(nPage);
    CTabCtrl* tab = GetTabControl();
    if (!page || !tab)
        return FALSE;
    if (!page->m_hWnd) {
        if (!page->CreatePage(this))
            return FALSE;
        // The tab control's rectangle goes from screen to client coordinates and is then shrunk to
        // the page area. This is done once per page window, as the sheet has a fixed size.
        CRect area;
        tab->GetWindowRect(area);
        ScreenToClient(area);
        tab->AdjustRect(FALSE, area);
        page->SetWindowPos(nullptr, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // Must be read before m_nActive changes.
    CPropertyPage* old = GetActivePage();
    m_nActive = nPage;
    tab->SetCurSel(nPage);
    // Called while a newly created or hidden page is not yet shown, so its controls are filled
    // before the operator sees them.
    page->OnSetActive();
    if (QWidget* w = WidgetOf(page->m_hWnd)) {
        w->raise();
        // Tab goes from the tabs into the shown page's controls, then on to the buttons, as the
        // original.
        QWidget* previous = WidgetOf(tab->m_hWnd);
        if (WindowRecord* r = FindWindow(page->m_hWnd))
            for (HWND control : r->children)
                if (QWidget* c = WidgetOf(control); c && previous && c->focusPolicy() != Qt::NoFocus) {
                    // Links each control behind the one before: with controls A and B, first tabs
                    // to A, then A to B.
                    QWidget::setTabOrder(previous, c);
                    previous = c;
                }
    }
    page->ShowWindow(SW_SHOW);
    if (old && old != page && old->m_hWnd) {
        // The focus leaves with the page, to the tabs, as the operator's click put it there.
        QWidget* focus = QApplication::focusWidget();
        QWidget* oldWidget = WidgetOf(old->m_hWnd);
        // Checked before the page is hidden, since Qt moves the focus on by itself when the widget
        // holding it disappears.
        if (focus && oldWidget && oldWidget->isAncestorOf(focus))
            tab->SetFocus();
        old->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (!GetPage(nPage))
        return FALSE;
    if (!m_hWnd) { // before the window exists: the page it opens with
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    // The shown page is not asked to leave when it is chosen again.
    if (nPage == m_nActive)
        return TRUE;
    if (CPropertyPage* shown = GetActivePage(); shown && !shown->OnKillActive())
        return FALSE;
    return ShowPage(nPage);
}

namespace {

// The page the key turns to from the shown one: +1, -1, or 0 for a key that turns none.
int PageStep(const MSG& msg) {
    // GetKeyState is negative while a key is held, so this demands Ctrl down and Alt up.
    if (msg.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
        return 0;
    switch (msg.wParam) {
    case VK_TAB:
        return GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    case VK_NEXT:
        return 1;
    case VK_PRIOR:
        return -1;
    default:
        return 0;
    }
}

} // namespace

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    const int step = pMsg && m_hWnd ? PageStep(*pMsg) : 0;
    // pMsg is used only when step is not 0, which already implies that it is not null.
    const WindowRecord* target = step != 0 ? FindWindow(pMsg->hwnd) : nullptr;
    if (target && GetPageCount() > 0) {
        CWnd* top = CWnd::FromHandle(target->hwnd);
        if (top && top->GetTopLevelParent() == this) {
            const int n = GetPageCount();
            // Adding n before the second % is needed because % keeps the sign: with n = 3, page 0
            // and step -1, -1 becomes 2. The key is consumed even if the shown page refuses to be
            // left.
            SetActivePage(((m_nActive + step) % n + n) % n);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CPropertySheet::OnNotify(WPARAM, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->idFrom != AFX_IDC_TAB_CONTROL)
        return 0;
    // TRUE keeps the present tab. The page has thus been asked before TCN_SELCHANGE arrives, which
    // is why that calls ShowPage and not SetActivePage, which would ask a second time.
    if (header->code == TCN_SELCHANGING) {
        CPropertyPage* shown = GetActivePage();
        return shown && !shown->OnKillActive() ? TRUE : FALSE;
    }
    if (header->code == TCN_SELCHANGE)
        if (CTabCtrl* tab = GetTabControl())
            ShowPage(tab->GetCurSel());
    return 0;
}

// Only the shown page is asked here; pages left earlier had their OnKillActive then.
void CPropertySheet::OnOK() {
    if (CPropertyPage* shown = GetActivePage(); shown && !shown->OnKillActive())
        return;
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    EndDialog(IDCANCEL);
}
