// The main window: Escape, Close, Reset, the tray icon with and without a notification area,
// minimizing, and the notice window.
#include "MonitorFixture.h"

#include "core/IconResources.h"
#include "monitor/MonitorIds.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"

using namespace qv::test;
using namespace qv::window;

// The tests here act through buttons, keys and the tray, and then compare the window, the
// simulated board and the fake tray, which must agree after every action.
class MonitorWindowTest : public MonitorTest {};

TEST_F(MonitorWindowTest, EscapeNeverClosesOrHidesTheMainWindow) {
    for (bool supervisor : {true, false}) {
        Start(supervisor);
        m_dlg->ShowWindow(SW_SHOW);
        // The focus is on Close when Escape is pressed, the place where a key taken for a button
        // press would do the most harm.
        m_dlg->GotoDlgCtrl(m_dlg->GetDlgItem(IDC_CLOSE));
        auto seen = AnswerNextBox(5501); // would catch a Close confirmation
        PressKey(*m_dlg, VK_ESCAPE);
        PumpMessagesFor(50);
        EXPECT_FALSE(seen->shown) << supervisor;
        EXPECT_TRUE(IsWindow(m_dlg->m_hWnd)) << supervisor;
        EXPECT_TRUE(m_dlg->IsWindowVisible()) << supervisor;
        // The queued answer was never used, and would otherwise answer a box of the second round.
        ClearModalScripts();
        m_dlg.reset();
    }
}

TEST_F(MonitorWindowTest, CloseAsksAndOnlyOkEndsTheMonitorWithTheWatchdogStopped) {
    Start(true);
    m_dlg->ShowWindow(SW_SHOW);
    PollOnce();
    ASSERT_EQ(Snapshot().watchdog.running, 1);
    // Kept apart from the dialog, since the last checks ask about a window that no longer exists.
    const HWND hwnd = m_dlg->m_hWnd;

    // The box gets Escape first and 5501 afterwards. openAfterEscape being true shows that Escape
    // alone neither confirms nor cancels.
    auto cancelled = AnswerNextBox(5501, /*tryEscapeFirst=*/true);
    PressButton(*m_dlg, IDC_CLOSE);
    EXPECT_TRUE(cancelled->shown);
    EXPECT_EQ(cancelled->title, "Confirmation Message");
    EXPECT_EQ(cancelled->line1, "The orvane is terminated.");
    EXPECT_EQ(cancelled->line2, "Are you sure?");
    EXPECT_TRUE(cancelled->openAfterEscape);
    EXPECT_TRUE(IsWindow(hwnd));
    // Until the operator confirms, nothing may have been shut down: asking first and stopping the
    // watchdog afterwards is the order that keeps a cancelled Close without effect.
    EXPECT_EQ(Snapshot().watchdog.running, 1);
    EXPECT_NE(m_tray.Find(hwnd, 0), nullptr);

    auto confirmed = AnswerNextBox(5500);
    PressButton(*m_dlg, IDC_CLOSE);
    EXPECT_TRUE(confirmed->shown);
    EXPECT_FALSE(IsWindow(hwnd));
    // Closing the window must also stop the watchdog, because nothing reloads it once the polls
    // have ended.
    EXPECT_EQ(Snapshot().watchdog.running, 0);
    EXPECT_EQ(m_tray.Find(hwnd, 0), nullptr);
}

TEST_F(MonitorWindowTest, CloseBoxAsksAsTheCloseButtonDoes) {
    Start(false);
    m_dlg->ShowWindow(SW_SHOW);
    auto seen = AnswerNextBox(5501);
    PressCloseBox(*m_dlg);
    // The close box works through the message queue, so messages are handled until the
    // confirmation has been seen, or for two seconds at most.
    PumpMessagesUntil([&] { return seen->shown; }, 2000);
    EXPECT_EQ(seen->line1, "The orvane is terminated.");
    EXPECT_TRUE(IsWindow(m_dlg->m_hWnd));
}

TEST_F(MonitorWindowTest, StartsHiddenBehindItsTrayIconAndDoubleClickOpensIt) {
    struct Case {
        bool supervisor;
        // The tip and the title are separate texts: in user mode the tip is "Orvane User" but the
        // title only "Orvane".
        const char* tip;
        const char* title;
    } cases[] = {{true, "Orvane Administrator", "Orvane Administrator"}, {false, "Orvane User", "Orvane"}};
    for (const Case& c : cases) {
        Start(c.supervisor);
        const HWND hwnd = m_dlg->m_hWnd;
        EXPECT_FALSE(m_dlg->IsWindowVisible()) << c.tip;
        const FakeTray::Icon* icon = m_tray.Find(hwnd, 0);
        ASSERT_NE(icon, nullptr) << c.tip;
        EXPECT_EQ(icon->tip, c.tip);
        EXPECT_EQ(icon->icon, IDI_TRAY_NORMAL);
        EXPECT_EQ(icon->callbackMessage, WM_TRAY_NOTIFY);
        // 7 is NIF_MESSAGE, NIF_ICON and NIF_TIP together (1 + 2 + 4): the callback message, the
        // icon and the tip are all supplied when it is added.
        EXPECT_EQ(icon->flags, 7u);
        CString title;
        m_dlg->GetWindowText(title);
        EXPECT_EQ(title, c.title);

        ASSERT_TRUE(m_tray.DoubleClick(hwnd, 0));
        // The double click arrives as a message to the window, so it has no effect until the queue
        // is handled.
        PumpMessages();
        EXPECT_TRUE(m_dlg->IsWindowVisible()) << c.tip;
        PressButton(*m_dlg, IDC_MINIMIZE);
        PumpMessages();
        EXPECT_FALSE(m_dlg->IsWindowVisible()) << c.tip;
        // The second opening starts from a minimized window. It has to be restored as well as
        // shown, which the IsIconic check below tells apart.
        ASSERT_TRUE(m_tray.DoubleClick(hwnd, 0));
        PumpMessages();
        EXPECT_TRUE(m_dlg->IsWindowVisible()) << c.tip;
        EXPECT_FALSE(m_dlg->IsIconic()) << c.tip;
        m_dlg.reset();
        // Destroying the dialog takes its icon along, so no dead icon is left for the next round.
        EXPECT_EQ(m_tray.Find(hwnd, 0), nullptr) << c.tip;
    }
}

TEST_F(MonitorWindowTest, WithoutANotificationAreaTheWindowShowsAndThePollKeepsTryingTheIcon) {
    // Refused before Start, because the first attempt to add the icon is made there. With no icon
    // to click, the window has to show itself.
    m_tray.RefuseAdds(true);
    Start(false);
    const HWND hwnd = m_dlg->m_hWnd;
    EXPECT_TRUE(m_dlg->IsWindowVisible());
    EXPECT_EQ(m_dlg->m_bTrayIcon, 0);
    PollOnce();
    EXPECT_EQ(m_dlg->m_bTrayIcon, 0);
    EXPECT_EQ(m_tray.Find(hwnd, 0), nullptr);

    // Minimizing without an icon keeps the window reachable.
    m_dlg->OnMinimize();
    // With an icon, minimizing hides the window. Here it must remain visible, as there would be no
    // way to bring it back.
    PumpMessages();
    EXPECT_TRUE(m_dlg->IsWindowVisible());
    m_dlg->ShowWindow(SW_RESTORE);

    m_tray.RefuseAdds(false);
    // Each poll tries again while the icon is missing, so it appears without a restart once adding
    // works, with the same picture and tip as at a normal start.
    PollOnce();
    EXPECT_EQ(m_dlg->m_bTrayIcon, 1);
    ASSERT_NE(m_tray.Find(hwnd, 0), nullptr);
    EXPECT_EQ(m_tray.Find(hwnd, 0)->icon, IDI_TRAY_NORMAL);
    EXPECT_EQ(m_tray.Find(hwnd, 0)->tip, "Orvane User");
}

TEST_F(MonitorWindowTest, TrayIconAddedLateShowsTheErrorIconOfAnErrorAlreadySeen) {
    m_tray.RefuseAdds(true);
    Start(true);
    // 13500 is outside the limits of channel 2; the value 12000 used elsewhere in these tests is
    // within them.
    ASSERT_TRUE(m_board->SetValue(2, 13500));
    PollOnce(); // the error is seen while there is no icon
    EXPECT_EQ(m_dlg->m_bErrorShown, 1);
    EXPECT_TRUE(Enabled(IDC_RESET));
    m_tray.RefuseAdds(false);
    // The icon added now must take its picture from the error state already reached. The change to
    // the error picture happened while there was no icon to receive it.
    PollOnce();
    ASSERT_NE(m_tray.Find(m_dlg->m_hWnd, 0), nullptr);
    EXPECT_EQ(m_tray.Find(m_dlg->m_hWnd, 0)->icon, IDI_TRAY_ERROR);
}

TEST_F(MonitorWindowTest, FirstErrorTurnsTheIconAndEnablesResetWhichAsksAndStartsAgain) {
    Start(true);
    m_dlg->ShowWindow(SW_SHOW);
    const HWND hwnd = m_dlg->m_hWnd;
    EXPECT_FALSE(Enabled(IDC_RESET));
    EXPECT_FALSE(Enabled(IDC_BUZZER_OFF));
    ASSERT_TRUE(m_board->SetValue(2, 13500));
    // The first failing poll latches the channel in the dialog, turns the icon and makes Reset
    // available. The following steps check that these three change together.
    PollOnce();
    EXPECT_EQ(m_tray.Find(hwnd, 0)->icon, IDI_TRAY_ERROR);
    EXPECT_TRUE(Enabled(IDC_RESET));
    EXPECT_EQ(m_dlg->m_nLatched[2], 1);

    // Not confirmed (Escape first, then Cancel): nothing changes.
    auto cancelled = AnswerNextBox(5501, /*tryEscapeFirst=*/true);
    PressButton(*m_dlg, IDC_RESET);
    EXPECT_EQ(cancelled->title, "Reset Message");
    EXPECT_EQ(cancelled->line1, "Reset Error Action?");
    EXPECT_TRUE(cancelled->openAfterEscape);
    EXPECT_EQ(m_dlg->m_nLatched[2], 1);
    EXPECT_EQ(m_tray.Find(hwnd, 0)->icon, IDI_TRAY_ERROR);

    // Confirmed while the channel still fails: back to the start, and the next poll raises it again.
    auto confirmed = AnswerNextBox(5500);
    PressButton(*m_dlg, IDC_RESET);
    EXPECT_TRUE(confirmed->shown);
    // These checks come before any further poll. The channel is still failing, so the next poll
    // would latch it again and hide whether the reset had cleared anything.
    EXPECT_EQ(m_dlg->m_nLatched[2], 0);
    EXPECT_EQ(m_dlg->m_bErrorShown, 0);
    EXPECT_FALSE(Enabled(IDC_RESET));
    EXPECT_EQ(m_tray.Find(hwnd, 0)->icon, IDI_TRAY_NORMAL);
    EXPECT_EQ(Text(1016), "No Error");
    // The focus within the window moved to "Minimize" (the window itself need not be active).
    EXPECT_EQ(FocusWithin(m_dlg->m_hWnd), m_dlg->GetDlgItem(IDC_MINIMIZE)->m_hWnd);
    PollOnce();
    EXPECT_EQ(m_dlg->m_nLatched[2], 1);
    EXPECT_EQ(m_tray.Find(hwnd, 0)->icon, IDI_TRAY_ERROR);

    // Recovered and reset: the driver's latch is cleared too.
    ASSERT_TRUE(m_board->SetValue(2, 12000));
    // The value is back at 12000 before this reset. The order matters: with the channel still
    // failing, the next poll would raise the error again, as it did above.
    AnswerNextBox(5500);
    PressButton(*m_dlg, IDC_RESET);
    // The driver keeps a latch of its own beside the dialog's. Clearing only one would leave the
    // two in disagreement about the channel.
    EXPECT_EQ(Snapshot().channels[2].latched, 0);
    PollOnce();
    EXPECT_EQ(m_dlg->m_nLatched[2], 0);
    EXPECT_EQ(m_tray.Find(hwnd, 0)->icon, IDI_TRAY_NORMAL);
}

TEST_F(MonitorWindowTest, NoticeWindowShowsItsTextAndOkHidesIt) {
    Start(true);
    m_dlg->ShowNotice("Remote RAS Error.");
    ASSERT_NE(m_dlg->m_dlgNotice.m_hWnd, 0u);
    EXPECT_TRUE(m_dlg->m_dlgNotice.IsWindowVisible());
    CString text;
    m_dlg->m_dlgNotice.GetDlgItemText(IDC_NOTICE_TEXT, text);
    EXPECT_EQ(text, "Remote RAS Error.");
    auto* icon = static_cast<CStatic*>(m_dlg->m_dlgNotice.GetDlgItem(IDC_NOTICE_ICON));
    ASSERT_NE(icon, nullptr);
    // System icons are shared, so loading the same one again gives the same handle and the handles
    // can be compared directly.
    EXPECT_EQ(icon->GetIcon(), LoadIcon(nullptr, IDI_EXCLAMATION));
    PressButton(m_dlg->m_dlgNotice, IDOK);
    EXPECT_FALSE(m_dlg->m_dlgNotice.IsWindowVisible());
    // OK hides the window but keeps it, and the next notice shows it again. Only CloseNotice
    // destroys it and sets the handle back to 0.
    EXPECT_NE(m_dlg->m_dlgNotice.m_hWnd, 0u);
    m_dlg->ShowNotice("again");
    EXPECT_TRUE(m_dlg->m_dlgNotice.IsWindowVisible());
    m_dlg->CloseNotice();
    EXPECT_EQ(m_dlg->m_dlgNotice.m_hWnd, 0u);
}

TEST_F(MonitorWindowTest, BothTemplatesHoldEveryControl) {
    struct Case {
        bool supervisor;
        // Control numbers that the template of this mode must hold. The two lists overlap but
        // differ, so each is checked against its own window.
        std::vector<int> ids;
    } cases[] = {
        {true, {3,    5,    6,    1001, 1055, 1102, 1003, 1006, 1007, 1010, 1011, 1069, 1068,
                1067, 1066, 1065, 1042, 1048, 1049, 1050, 1046, 1052, 1053, 1054, 1103, 1004,
                1104, 1059, 1087, 1088, 1089, 1090, 1091, 1060, 1061, 1062, 1063}},
        {false, {3,    5,    1001, 1055, 1102, 1069, 1078, 1097, 1098, 1067, 1076, 1068, 1077,
                 1105, 1084, 1088, 1091, 1092, 1094, 1095, 1096, 1087, 1089, 1090, 1093}},
    };
    for (const Case& c : cases) {
        Start(c.supervisor);
        // A missing control is reported with its mode and number and the loop goes on, so one run
        // names all that are missing.
        for (int id : c.ids)
            EXPECT_NE(m_dlg->GetDlgItem(id), nullptr) << c.supervisor << " " << id;
        // Checked in both directions: these two controls must exist for the supervisor and must be
        // absent for the user.
        EXPECT_EQ(m_dlg->GetDlgItem(IDC_GMLVIEW) != nullptr, c.supervisor);
        EXPECT_EQ(m_dlg->GetDlgItem(IDC_WDT_STATUS) != nullptr, c.supervisor);
        // The column widths are set by the dialog in both modes, so the same numbers hold for
        // either template.
        EXPECT_EQ(m_dlg->m_listSmart.GetColumnWidth(0), 70);
        EXPECT_EQ(m_dlg->m_listSmart.GetColumnWidth(1), 220);
        EXPECT_EQ(m_dlg->m_listSmart.GetColumnWidth(2), 80);
        m_dlg.reset();
    }
}
