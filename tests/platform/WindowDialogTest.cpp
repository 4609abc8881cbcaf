// Modal and modeless dialogs: results, the dialog keys and their pre-translation, showing,
// minimizing, closing and the end of a window.
#include "WindowTestDialogs.h"
#include "platform/window/MessagePump.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/ModalScript.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::window;

// DoModal blocks until the dialog closes, so each action is registered beforehand and runs inside
// the modal loop. Each case has a dialog of its own, which keeps the logged messages apart.
TEST(DialogModal, ReturnsHowItWasClosed) {
    struct Case {
        const char* name;
        std::function<void(CDialog&)> act;
        int expected;
    } cases[] = {
        {"OK button", [](CDialog& d) { PressButton(d, IDOK); }, IDOK},
        {"Cancel button", [](CDialog& d) { PressButton(d, IDCANCEL); }, IDCANCEL},
        {"Escape", [](CDialog& d) { PressKey(d, VK_ESCAPE); }, IDCANCEL},
        {"close box", [](CDialog& d) { PressCloseBox(d); }, IDCANCEL},
        {"Enter off a button presses the default button", [](CDialog& d) { PressKey(d, VK_RETURN); }, IDOK},
        {"Enter presses the focused push button",
         [](CDialog& d) {
             // With the focus on Cancel, Enter must press that button and not the default one, so
             // the result is IDCANCEL and not IDOK.
             d.GotoDlgCtrl(d.GetDlgItem(IDCANCEL));
             PressKey(d, VK_RETURN);
         },
         IDCANCEL},
        {"EndDialog's code", [](CDialog& d) { d.EndDialog(42); }, 42},
    };
    for (const Case& c : cases) {
        CTestDialog dlg;
        ScriptNextModal(c.act);
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.name;
        // The object outlives its window: when DoModal returns, the handle is reset and WM_DESTROY
        // has been handled exactly once.
        EXPECT_EQ(dlg.m_hWnd, 0u) << c.name;
        EXPECT_EQ(dlg.Count(WM_DESTROY), 1) << c.name;
    }
}

TEST(DialogModal, ShowsItselfAndGivesTheFirstTabStopTheFocus) {
    CTestDialog dlg;
    bool visible = false;
    int focused = 0;
    // Visibility and focus are recorded inside the script because the window no longer exists once
    // DoModal has returned.
    ScriptNextModal([&](CDialog& d) {
        visible = d.IsWindowVisible() != FALSE;
        CWnd* f = CWnd::GetFocus();
        focused = f ? f->GetDlgCtrlID() : 0;
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
    EXPECT_TRUE(visible);
    EXPECT_EQ(focused, IDC_TEST_EDIT); // group box and statics are no tab stops
    // Also guards front() below, which may not be called on an empty log.
    ASSERT_GE(dlg.Count(WM_SHOWWINDOW), 1);
    EXPECT_EQ(dlg.m_log.front().message, WM_SHOWWINDOW);
}

TEST(DialogModal, EnterDoesNothingWhenTheDefaultButtonIsDisabled) {
    CTestDialog dlg;
    bool stillOpen = false;
    ScriptNextModal([&](CDialog& d) {
        d.GetDlgItem(IDOK)->EnableWindow(FALSE);
        PressKey(d, VK_RETURN);
        // Gives a close that was merely queued time to take effect, so that stillOpen is not true
        // just because it was read too early.
        PumpMessagesFor(20);
        stillOpen = IsWindow(d.m_hWnd) != FALSE;
        // Ends the loop in a way that can be told apart: had Enter closed the dialog, the result
        // would be IDOK.
        PressKey(d, VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
}

// The monitor's rule: an application that answers FALSE for Escape without the base handling
// keeps Escape from every dialog, modal ones included.
TEST(DialogModal, ApplicationSwallowingEscapeKeepsTheDialogOpen) {
    struct SwallowEscape : CWinApp {
        BOOL PreTranslateMessage(MSG* pMsg) override {
            // FALSE says the message was not translated, so it goes on to the focused control;
            // what is skipped is the base class's step that turns Escape into the cancel command.
            if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
                return FALSE;
            return CWinApp::PreTranslateMessage(pMsg);
        }
    } app;
    CTestDialog dlg;
    bool stillOpen = false;
    ScriptNextModal([&](CDialog& d) {
        PressKey(d, VK_ESCAPE);
        PumpMessagesFor(20);
        stillOpen = IsWindow(d.m_hWnd) && d.IsWindowVisible();
        PressKey(d, VK_RETURN); // other keys still reach the dialog
    });
    // IDOK shows that Enter closed the dialog, as the swallowed Escape would have given IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dlg.m_nCancels, 0);
}

// Keys the dialog does not take go on to the focused control, and Tab moves the focus; the edit
// reports getting and losing it.
TEST(DialogModal, OtherKeysReachTheFocusedControl) {
    CTestDialog dlg;
    CString typed;
    int afterTab = 0, afterNext = 0, setFocus = 0, killFocus = 0;
    ScriptNextModal([&](CDialog& d) {
        // Read before anything else: the edit is the first tab stop and got the focus when the
        // dialog opened, so one notification is already there.
        setFocus = dlg.CountCommand(EN_SETFOCUS, IDC_TEST_EDIT);
        // The template makes the edit read-only, and it would ignore the typed characters.
        static_cast<CEdit*>(d.GetDlgItem(IDC_TEST_EDIT))->SetReadOnly(FALSE);
        PressKey(d, 'A');
        PressKey(d, '7');
        d.GetDlgItemText(IDC_TEST_EDIT, typed);
        PressKey(d, VK_TAB);
        afterTab = CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0;
        killFocus = dlg.CountCommand(EN_KILLFOCUS, IDC_TEST_EDIT);
        // Moves on from where Tab left the focus, from the check box to the list.
        d.NextDlgCtrl();
        afterNext = CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0;
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(typed, "A7");
    EXPECT_EQ(afterTab, IDC_TEST_CHECK);
    EXPECT_EQ(afterNext, IDC_TEST_LIST);
    EXPECT_EQ(setFocus, 1);
    EXPECT_EQ(killFocus, 1);
}

TEST(DialogModal, OwnerIsDisabledMeanwhileAndDestroyingItEndsTheDialog) {
    CTestDialog owner;
    ASSERT_TRUE(owner.Create(IDD_TEST_HIDDEN));
    bool ownerEnabledInside = true;
    ScriptNextModal([&](CDialog&) {
        ownerEnabledInside = owner.IsWindowEnabled() != FALSE;
        // The dialog is inside its modal loop when its window goes along with the owner's. No
        // EndDialog has given a result, so the loop must notice the lost window and return -1.
        owner.DestroyWindow(); // takes its owned windows with it
    });
    CTestDialog box(IDD_TEST, &owner);
    EXPECT_EQ(box.DoModal(), -1);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_EQ(box.m_hWnd, 0u);
}

TEST(DialogModal, OwnerIsEnabledAgainAfterwards) {
    CTestDialog owner;
    ASSERT_TRUE(owner.Create(IDD_TEST_HIDDEN));
    ScriptNextModal([](CDialog& d) { PressButton(d, IDOK); });
    CTestDialog box(IDD_TEST, &owner);
    EXPECT_EQ(box.DoModal(), IDOK);
    // Disabling the owner lasts only as long as the modal loop; left disabled, it would take no
    // more input.
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST(DialogModal, QuitRequestEndsTheModalLoop) {
    CTestDialog dlg;
    ScriptNextModal([](CDialog&) { PostQuitMessage(3); });
    EXPECT_EQ(dlg.DoModal(), -1);
    // The modal loop ends on the quit request but does not use it up, so the loops around it can
    // still see it and its code.
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(QuitCode(), 3);
    CTestDialog later; // the request stays: a later modal loop ends at once
    EXPECT_EQ(later.DoModal(), -1);
}

TEST(DialogModal, MissingTemplateFails) {
    CTestDialog dlg(4242);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(4242));
}

TEST(DialogModeless, StartsHiddenAndReportsOnlyRealVisibilityChanges) {
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.Count(WM_SHOWWINDOW), 0);
    // ShowWindow returns whether the window was visible before: FALSE for the first call, TRUE for
    // the second, which changes nothing and so adds no message.
    EXPECT_FALSE(dlg.ShowWindow(SW_SHOW));
    EXPECT_TRUE(dlg.ShowWindow(SW_SHOW));
    EXPECT_EQ(dlg.Count(WM_SHOWWINDOW), 1);
    EXPECT_TRUE(dlg.ShowWindow(SW_HIDE));
    EXPECT_EQ(dlg.Count(WM_SHOWWINDOW), 2);
    EXPECT_EQ(dlg.m_log.back().wParam, static_cast<WPARAM>(FALSE));
    // SetWindowPos shows without WM_SHOWWINDOW, as the original.
    dlg.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // The window became visible again, yet the count stays at 2, so code that relies on
    // WM_SHOWWINDOW does not hear of this way of showing.
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.Count(WM_SHOWWINDOW), 2);
}

TEST(DialogModeless, MinimizedWindowHiddenBySizeHandlerStaysHiddenUntilRestored) {
    CTestDialog dlg;
    dlg.m_bHideOnMinimize = true;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    // Minimizing sends WM_SIZE, and the dialog's handler hides the window while that call is still
    // running. The hide must win, though the window still counts as minimized.
    dlg.ShowWindow(SW_MINIMIZE);
    ASSERT_GE(dlg.Count(WM_SIZE), 1);
    EXPECT_EQ(dlg.m_log.back().message, WM_SHOWWINDOW); // the handler's hide came last
    // Lets events that arrive late run first, since one of them could bring the hidden window
    // back.
    PumpMessagesFor(20);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.IsIconic());
    dlg.ShowWindow(SW_RESTORE);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_FALSE(dlg.IsIconic());
    bool restored = false;
    // Keeps the answer of the last WM_SIZE and passes over other messages: the minimizing one
    // gives false, the later restoring one true.
    for (const Handled& h : dlg.m_log)
        restored = h.message == WM_SIZE ? h.wParam == SIZE_RESTORED : restored;
    EXPECT_TRUE(restored);
}

TEST(DialogModeless, CloseBoxAndEscapeBecomeTheCancelCommand) {
    CTestDialog dlg;
    // The cancel command is only counted and does not close the window, so one dialog can take
    // both the close box and Escape.
    dlg.m_bCancelCloses = false;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.ShowWindow(SW_SHOW);
    PressCloseBox(dlg);
    PumpMessages();
    EXPECT_EQ(dlg.m_nCancels, 1);
    PressKey(dlg, VK_ESCAPE);
    EXPECT_EQ(dlg.m_nCancels, 2);
    EXPECT_TRUE(IsWindow(dlg.m_hWnd));
}

TEST(DialogModeless, NullParentMakesTheMainWindowTheOwner) {
    CWinApp app;
    CTestDialog main;
    // Created before it is named as the main window, so it cannot become its own owner.
    ASSERT_TRUE(main.Create(IDD_TEST_HIDDEN));
    app.m_pMainWnd = &main;
    CTestDialog owned;
    ASSERT_TRUE(owned.Create(IDD_TEST_HIDDEN));
    EXPECT_EQ(owned.GetParent(), &main);
    CTestDialog unowned;
    // Naming the desktop asks for no owner at all, whereas leaving the parent out means the main
    // window. That is why this dialog survives the main window's end below.
    ASSERT_TRUE(unowned.Create(IDD_TEST_HIDDEN, GetDesktopWindow()));
    EXPECT_EQ(unowned.GetParent(), nullptr);
    main.DestroyWindow();
    EXPECT_FALSE(IsWindow(owned.m_hWnd));
    EXPECT_TRUE(IsWindow(unowned.m_hWnd));
    EXPECT_EQ(app.m_pMainWnd, nullptr); // and the quit request is on its way
    EXPECT_TRUE(PumpMessagesUntil([] { return QuitPosted(); }, 1000));
}

TEST(WindowLife, DestroyWindowSendsDestroyThenEndsControlsTimersAndHandle) {
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    // Both handles are copied now, because destroying the window resets the ones in the objects.
    const HWND hwnd = dlg.m_hWnd;
    const HWND ok = dlg.GetDlgItem(IDOK)->m_hWnd;
    dlg.SetTimer(1, 10);
    EXPECT_TRUE(dlg.DestroyWindow());
    // The log must hold two entries before the last two are read by index.
    ASSERT_GE(dlg.m_log.size(), 2u);
    EXPECT_EQ(dlg.m_log[dlg.m_log.size() - 2].message, WM_DESTROY);
    EXPECT_EQ(dlg.m_log.back().message, WM_NCDESTROY);
    EXPECT_EQ(dlg.m_hWnd, 0u);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(ok));
    EXPECT_FALSE(dlg.DestroyWindow());
    // Four periods of the 10 ms timer: a tick left behind by the destroyed window would have
    // arrived by then.
    PumpMessagesFor(40);
    EXPECT_EQ(dlg.Count(WM_TIMER), 0);
    ASSERT_TRUE(dlg.Create(IDD_TEST)); // the object can make a new window, with a new handle
    EXPECT_NE(dlg.m_hWnd, hwnd);
}

TEST(WindowLife, WindowMayDestroyAndDeleteItselfFromItsOwnHandlers) {
    bool deleted = false;
    // Must come from new, as the object deletes itself when its window ends. The flag lives
    // outside it because the object cannot be asked afterwards.
    auto* dlg = new CTestDialog;
    dlg->m_bDeleteOnNcDestroy = true;
    dlg->m_bDestroyOnApply = true;
    dlg->m_pDeleted = &deleted;
    ASSERT_TRUE(dlg->Create(IDD_TEST));
    dlg->ShowWindow(SW_SHOW);
    // The press destroys the window and deletes the object before it returns, so dlg may not be
    // used from here on.
    PressButton(*dlg, IDC_TEST_APPLY);
    EXPECT_TRUE(deleted);
    PumpMessagesFor(20); // the widgets go later, outside their own click handler
}

TEST(WindowLife, MainWindowEndingStopsTheMessageLoop) {
    struct App : CWinApp {
        CTestDialog* dlg = nullptr;
        bool exited = false;
        BOOL InitInstance() override {
            // Nobody else deletes this dialog; it does so itself at the end of its window. The
            // timer fires after 20 ms inside the message loop, the window is destroyed, and the
            // end of the main window makes the loop stop.
            dlg = new CTestDialog;
            dlg->m_bDestroyOnTimer = true;
            dlg->m_bDeleteOnNcDestroy = true;
            dlg->Create(IDD_TEST_HIDDEN);
            dlg->SetTimer(1, 20);
            m_pMainWnd = dlg;
            return TRUE;
        }
        int ExitInstance() override {
            exited = true;
            return CWinApp::ExitInstance();
        }
    } app;
    char name[] = "qvtest";
    char arg[] = "supervisorkey";
    // The list ends with a null pointer, as main's does, and the count of 2 leaves it out. The
    // command line seen by the application is the argument without the program name.
    char* argv[] = {name, arg, nullptr};
    EXPECT_EQ(AfxWinMain(2, argv), 0);
    EXPECT_TRUE(app.exited);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_STREQ(app.m_lpCmdLine, "supervisorkey");
}

TEST(WindowLife, FailedInitInstanceRunsExitInstanceWithoutALoop) {
    struct App : CWinApp {
        int exits = 0;
        BOOL InitInstance() override { return FALSE; }
        int ExitInstance() override {
            ++exits;
            return 5;
        }
    } app;
    char name[] = "qvtest";
    char* argv[] = {name, nullptr};
    // The 5 comes from ExitInstance, which must run once even though starting failed. No window
    // exists here and nothing asks to quit, so a message loop entered by mistake would not end.
    EXPECT_EQ(AfxWinMain(1, argv), 5);
    EXPECT_EQ(app.exits, 1);
}
