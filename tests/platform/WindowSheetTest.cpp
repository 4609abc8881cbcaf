// The property sheet and its pages: page windows made on first display, the shown page's veto on
// leaving, WM_SHOWWINDOW, the rows of tabs and the operator's click on one, the standard buttons.
#include "platform/window/Afx.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"
#include "platform/window/TabCtrlWidget.h"
#include "platform/window/WindowTable.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qv::window;

namespace {

// Runs a modal property sheet through scripted steps and checks what its pages, tabs and buttons
// do. Run hands a test's steps to the next modal dialog and then calls DoModal, so the lambda in a
// test body runs while the sheet is up and the dialog result comes back afterwards. The pages
// append the notifications they receive to g_log, which lets a test compare their order as well as
// their outcome. ClickTab works on the Qt widget behind the tab control, while keys and buttons go
// through PressKey and PressButton.
constexpr UINT IDD_PAGE_SMALL = 9101;
constexpr UINT IDD_PAGE_TALL = 9102;
constexpr int IDC_PAGE_CHECK = 201;

const DialogControl kPageControls[] = {
    {IDC_PAGE_CHECK, ControlKind::CheckBox, 10, 10, 60, 10, "Check"},
};
// Wider but lower than kTall (120 by 40 against 100 by 90), so neither page is the largest in both
// directions and the sheet has to take its width from one and its height from the other.
const DialogTemplate kSmall{.id = IDD_PAGE_SMALL,
                            .caption = "Small",
                            .style = WS_CHILD | WS_CAPTION,
                            .cx = 120,
                            .cy = 40,
                            .controls = kPageControls};
const DialogTemplate kTall{.id = IDD_PAGE_TALL,
                           .caption = "A tall page",
                           .style = WS_CHILD | WS_CAPTION,
                           .cx = 100,
                           .cy = 90,
                           .controls = kPageControls};
const DialogTemplateRegistration kRegistered[] = {DialogTemplateRegistration(kSmall),
                                                  DialogTemplateRegistration(kTall)};

// Shared by the pages of a test, with entries of the form "name:event". SetUp empties it, so
// nothing carries over from an earlier test.
std::vector<std::string> g_log;

class CTestPage : public CPropertyPage {
public:
    CTestPage(UINT id, const char* name) : CPropertyPage(id), m_name(name) {}
    int m_nCheck = 0;
    // False makes OnKillActive refuse, so the sheet must stay on this page.
    bool m_bLeave = true;
    // Counts OnInitDialog calls. A value that stays at 1 after a return to the page shows that its
    // window was kept, not made again.
    int m_nInits = 0;

    BOOL OnSetActive() override {
        g_log.push_back(m_name + ":setactive");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        g_log.push_back(m_name + ":killactive");
        // The base call stands on the left of && so that it runs even when m_bLeave is false; the
        // refusal is added to its answer and does not replace its work.
        return CPropertyPage::OnKillActive() && m_bLeave;
    }

protected:
    BOOL OnInitDialog() override {
        ++m_nInits;
        g_log.push_back(m_name + ":init");
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_PAGE_CHECK, m_nCheck); }
    void OnShowWindow(BOOL bShow, UINT nStatus) {
        CPropertyPage::OnShowWindow(bShow, nStatus);
        // Logged after the base has handled the message. This handler is reached through the
        // message map below, not as a virtual override.
        g_log.push_back(m_name + (bShow ? ":shown" : ":hidden"));
    }
    const MessageMap* GetMessageMap() const override {
        // Static because the caller gets a pointer that must outlive this call. The base map is
        // linked in so that messages other than WM_SHOWWINDOW still find the handlers of
        // CPropertyPage.
        static const MessageMap map{CPropertyPage::GetMessageMap(),
                                    {On<WM_SHOWWINDOW, &CTestPage::OnShowWindow>()}};
        return &map;
    }

private:
    std::string m_name;
};

struct SheetTest : ::testing::Test {
    void SetUp() override { g_log.clear(); }
    int Run(CPropertySheet& sheet, const std::function<void()>& steps) {
        // The steps are captured by value and the sheet by reference; the sheet belongs to the
        // caller and outlives DoModal.
        ScriptNextModal([&sheet, steps](CDialog&) {
            steps();
            // A step may have closed the sheet already, as PressButton with IDOK does, and that
            // result must stand. Otherwise the script ends the dialog itself, because DoModal
            // would not return; -2 cannot be taken for IDOK.
            if (sheet.IsModalRunning())
                sheet.EndDialog(-2);
        });
        return sheet.DoModal();
    }
    // A click on the tab as the operator's mouse gives it.
    static void ClickTab(CPropertySheet& sheet, int index) {
        auto* tab = dynamic_cast<TabCtrlWidget*>(WidgetOf(sheet.GetTabControl()->m_hWnd));
        ASSERT_NE(tab, nullptr);
        // sendEvent delivers to exactly the widget it is given, without looking for a child under
        // the point, so the child that lies under the middle of the tab has to be found here.
        QWidget* row = tab->childAt(tab->TabRect(index).center());
        ASSERT_NE(row, nullptr);
        // TabRect is in the coordinates of the tab widget, but the event needs a position in those
        // of its receiver.
        const QPointF at = row->mapFrom(tab, tab->TabRect(index).center());
        QMouseEvent press(QEvent::MouseButtonPress, at, row->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          {});
        QCoreApplication::sendEvent(row, &press);
        // The set of held buttons is empty here, since Qt reports the state after the release.
        QMouseEvent release(QEvent::MouseButtonRelease, at, row->mapToGlobal(at), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(row, &release);
        // Lets work that the click has left in the queue run before the caller checks the result.
        PumpMessagesFor(20);
    }
    // The sheet is given only pointers to these pages. As fixture members they outlive the sheet,
    // which is local to a test body, and each test gets new ones.
    CTestPage small{IDD_PAGE_SMALL, "small"};
    CTestPage tall{IDD_PAGE_TALL, "tall"};
};

} // namespace

TEST_F(SheetTest, PagesAreMadeOnFirstDisplayAndRefilledOnReturn) {
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&small);
    sheet.AddPage(&tall);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    Run(sheet, [&] {
        EXPECT_EQ(g_log, (std::vector<std::string>{"small:init", "small:setactive", "small:shown"}));
        // The second page has been added but not displayed, so it has no window yet.
        EXPECT_EQ(tall.m_hWnd, 0u);
        g_log.clear();
        ClickTab(sheet, 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // The old page is asked before the new one is made, and it is hidden only after the new
        // one is shown.
        EXPECT_EQ(g_log, (std::vector<std::string>{"small:killactive", "tall:init", "tall:setactive",
                                                   "tall:shown", "small:hidden"}));
        // Changed while the page is hidden; the check box can follow only if the return to the
        // page exchanges the data again.
        small.m_nCheck = 1;
        ClickTab(sheet, 0);
        EXPECT_TRUE(small.IsDlgButtonChecked(IDC_PAGE_CHECK)); // filled again from the member
        EXPECT_EQ(small.m_nInits, 1);
    });
}

TEST_F(SheetTest, ThePageShownMayRefuseToBeLeft) {
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&small);
    sheet.AddPage(&tall);
    Run(sheet, [&] {
        small.m_bLeave = false;
        ClickTab(sheet, 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // The tab selection must go back with the refusal, or the sheet would mark a tab whose
        // page is not shown.
        EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 0);
        // A change of page from code meets the same veto as a click, and the return value reports
        // it.
        EXPECT_FALSE(sheet.SetActivePage(1));
        small.m_bLeave = true;
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 1);
    });
}

TEST_F(SheetTest, StandardButtonsAndTheLargestPage) {
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&small);
    sheet.AddPage(&tall);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.SetTitle("Things", PSH_PROPTITLE);
    const int result = Run(sheet, [&] {
        CString title;
        sheet.GetWindowText(title);
        EXPECT_EQ(title, "Properties for Things");
        CRect ok, cancel, apply, tab, client;
        sheet.GetDlgItem(IDOK)->GetWindowRect(ok);
        sheet.GetDlgItem(IDCANCEL)->GetWindowRect(cancel);
        sheet.GetDlgItem(static_cast<int>(ID_APPLY_NOW))->GetWindowRect(apply);
        sheet.GetTabControl()->GetWindowRect(tab);
        EXPECT_TRUE(sheet.GetDlgItem(IDOK)->IsWindowVisible());
        EXPECT_FALSE(sheet.GetDlgItem(static_cast<int>(ID_APPLY_NOW))->IsWindowVisible()); // its place stays
        EXPECT_FALSE(sheet.GetDlgItem(IDHELP)->IsWindowVisible());
        // Equal steps between the left edges show that the hidden Apply button still takes its
        // place in the row.
        EXPECT_EQ(cancel.left - ok.left, apply.left - cancel.left);
        EXPECT_EQ(apply.right, tab.right);
        // The display area holds the widest and the tallest page.
        CRect area = tab;
        sheet.GetTabControl()->AdjustRect(FALSE, area);
        const SIZE s = small.GetPageSize(), t = tall.GetPageSize();
        EXPECT_GE(area.Width(), std::max(s.cx, t.cx));
        EXPECT_GE(area.Height(), std::max(s.cy, t.cy));
        // Ends the dialog inside the steps, so Run finds the sheet no longer running and passes
        // IDOK through.
        PressButton(sheet, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // OK asks the shown page through OnKillActive, and no hide is logged after that.
    EXPECT_EQ(g_log.back(), "small:killactive");
}

TEST_F(SheetTest, TabsWrapIntoRowsWithTheSelectedRowNextToThePage) {
    // Declared before the sheet so that the pages are destroyed after it, as locals go in reverse
    // order.
    std::vector<std::unique_ptr<CTestPage>> pages;
    CPropertySheet sheet("Sheet");
    for (int i = 0; i < 9; ++i) {
        pages.push_back(std::make_unique<CTestPage>(IDD_PAGE_SMALL, "p"));
        sheet.AddPage(pages.back().get());
    }
    Run(sheet, [&] {
        auto* tab = dynamic_cast<TabCtrlWidget*>(WidgetOf(sheet.GetTabControl()->m_hWnd));
        int bottom = 0;
        for (int i = 0; i < 9; ++i) {
            const QRect r = tab->TabRect(i);
            EXPECT_TRUE(tab->rect().contains(r)) << i; // every tab whole
            bottom = std::max(bottom, r.bottom());
        }
        EXPECT_GT(tab->RowsHeight(tab->width()), tab->TabRect(0).height()); // more than one row
        // Tab 0 is selected at the start, so its row must be the lowest, which is the one that
        // touches the page.
        EXPECT_EQ(tab->TabRect(0).bottom(), bottom);
        ClickTab(sheet, 8);
        // The bottom was measured before the click. Tab 8 reaching it means that its row has moved
        // down to the page while the block of rows kept its height.
        EXPECT_EQ(tab->TabRect(8).bottom(), bottom);
    });
}

TEST_F(SheetTest, ArrowsChooseTabsAndTabGoesIntoThePage) {
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&small);
    sheet.AddPage(&tall);
    Run(sheet, [&] {
        EXPECT_EQ(CWnd::GetFocus(), sheet.GetTabControl());
        PressKey(sheet, VK_RIGHT);
        PumpMessagesFor(20);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        PressKey(sheet, VK_TAB);
        // The check box is the page's only control, so the next Tab leaves the page for OK.
        EXPECT_EQ(CWnd::GetFocus(), tall.GetDlgItem(IDC_PAGE_CHECK));
        PressKey(sheet, VK_TAB);
        EXPECT_EQ(CWnd::GetFocus(), sheet.GetDlgItem(IDOK));
    });
}

TEST_F(SheetTest, CtrlTabAndCtrlPageKeysTurnThePages) {
    CTestPage third{IDD_PAGE_SMALL, "third"};
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&small);
    sheet.AddPage(&tall);
    sheet.AddPage(&third);
    Run(sheet, [&] {
        struct Case {
            UINT vk;
            UINT held;
            int page;
        };
        // From the first page, each key in turn, from wherever the one before left it.
        const Case cases[] = {
            {VK_TAB, kCtrlHeld, 1},
            {VK_NEXT, kCtrlHeld, 2},
            {VK_TAB, kCtrlHeld, 0}, // round the end
            {VK_TAB, kCtrlHeld | kShiftHeld, 2},
            {VK_PRIOR, kCtrlHeld, 1},
            {VK_NEXT, kNoKeysHeld, 1}, // without Ctrl the key stays the control's
        };
        // The shown page runs 0, 1, 2, 0, 2, 1, 1. The cases depend on one another, so a new one
        // has to be worked out from the page before it.
        for (const Case& c : cases) {
            PressKey(sheet, c.vk, c.held);
            PumpMessagesFor(20);
            EXPECT_EQ(sheet.GetActiveIndex(), c.page) << "key " << c.vk << " held " << c.held;
            EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), c.page);
        }
        // From a control inside the page, and the shown page may still refuse to be left.
        sheet.GetPage(1)->GetDlgItem(IDC_PAGE_CHECK)->SetFocus();
        tall.m_bLeave = false;
        PressKey(sheet, VK_TAB, kCtrlHeld);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        tall.m_bLeave = true;
        // Focus is still inside the page after the refusal, so the same key works once the page
        // allows it.
        PressKey(sheet, VK_TAB, kCtrlHeld);
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
    });
}
