// Shell_NotifyIcon over the desktop's notification area and the fake one; termination signals.
#include "WindowTestDialogs.h"
#include "platform/window/FakeTray.h"
#include "platform/window/MessagePump.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/TerminationSignals.h"

#include <QSystemTrayIcon>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

using namespace qv::window;

namespace {

// Builds a record with uID 0, since the structure starts zeroed; tests that need another id set it
// afterwards. The owner is stored as given, so a made-up number serves where no message is sent to
// it.
NOTIFYICONDATA Record(HWND owner, const char* tip, HICON icon = 133) {
    NOTIFYICONDATA d{};
    d.cbSize = sizeof(NOTIFYICONDATA);
    d.hWnd = owner;
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    d.uCallbackMessage = WM_TEST_DOUBLE;
    d.hIcon = icon;
    // Leaves the last byte alone, and as the structure was zeroed the tip stays terminated even
    // when the text is too long.
    std::strncpy(d.szTip, tip, sizeof(d.szTip) - 1);
    return d;
}

} // namespace

TEST(Tray, DesktopWithoutNotificationAreaRefusesTheIcon) {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a notification area";
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_HIDDEN));
    NOTIFYICONDATA d = Record(dlg.m_hWnd, "Orvane User");
    // No FakeTray exists in this test, so the calls reach the real desktop. As the add fails,
    // there is no icon for the modify and the delete to find either.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &d));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &d));
}

TEST(Tray, IconsAreKeptByOwnerAndId) {
    FakeTray tray;
    NOTIFYICONDATA d = Record(0x1234, "Orvane User");
    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d)); // already there
    ASSERT_NE(tray.Find(0x1234, 0), nullptr);
    EXPECT_EQ(tray.Find(0x1234, 0)->tip, "Orvane User");

    // Same owner and same uID 0, so the modify lands on the icon added above and replaces both
    // picture and tip.
    d = Record(0x1234, "Orvane Administrator", 140);
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
    EXPECT_EQ(tray.Find(0x1234, 0)->icon, 140u);
    EXPECT_EQ(tray.Find(0x1234, 0)->tip, "Orvane Administrator");

    // The owner matches but the id is 1, which makes it a different icon.
    NOTIFYICONDATA other = Record(0x1234, "x");
    other.uID = 1;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &other)); // no such icon
    // Id 1 is still free, so an add would otherwise succeed; the zero size alone causes the
    // refusal.
    other.cbSize = 0;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &other)); // a cleared record
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &d));
    EXPECT_TRUE(tray.Icons().empty());
}

TEST(Tray, UnterminatedTipIsCutToTheRecord) {
    FakeTray tray;
    NOTIFYICONDATA d = Record(0x1234, "");
    // Overwrites the terminator too. The tip must then be cut at 63 characters, one less than the
    // field's 64 bytes, instead of being read past its end.
    std::memset(d.szTip, 'x', sizeof(d.szTip));
    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
    EXPECT_EQ(tray.Find(0x1234, 0)->tip, std::string(63, 'x'));
}

TEST(Tray, RefusedAddsAndModifiesFail) {
    FakeTray tray;
    NOTIFYICONDATA d = Record(0x1234, "tip");
    tray.RefuseAdds(true);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d));
    tray.RefuseAdds(false);
    // Succeeds only if the refused add left nothing behind, because a second add of the same icon
    // fails.
    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
    tray.RefuseModifies(true);
    // The icon exists by now, so the refusal is the one reason left for the modify to fail.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &d));
}

TEST(Tray, DoubleClickPostsTheCallbackToTheOwner) {
    FakeTray tray;
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_HIDDEN));
    NOTIFYICONDATA d = Record(dlg.m_hWnd, "tip");
    d.uID = 3;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
    EXPECT_TRUE(tray.DoubleClick(dlg.m_hWnd, 3));
    EXPECT_FALSE(tray.DoubleClick(dlg.m_hWnd, 4));
    // The click only queues the callback; the dialog's log changes once messages are pumped.
    ASSERT_TRUE(PumpMessagesUntil([&] { return dlg.Count(WM_TEST_DOUBLE) == 1; }, 2000));
    // The callback carries the icon's id in wParam and the mouse message in lParam.
    EXPECT_EQ(dlg.m_log.back().wParam, 3u);
    EXPECT_EQ(dlg.m_log.back().lParam, static_cast<LPARAM>(WM_LBUTTONDBLCLK));
}

TEST(TerminationSignals, SignalArrivesAsAMessageOnTheWindowThread) {
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_HIDDEN));
    // Must succeed before the signal is raised, as the default action of SIGTERM would end the
    // test process.
    ASSERT_TRUE(RouteTerminationSignals(dlg.m_hWnd, WM_TEST_DOUBLE));
    std::raise(SIGTERM);
    ASSERT_TRUE(PumpMessagesUntil([&] { return dlg.Count(WM_TEST_DOUBLE) == 1; }, 2000));
    // The signal number travels in wParam, and the handler runs on the thread that pumps, here the
    // test's own.
    EXPECT_EQ(dlg.m_log.back().wParam, static_cast<WPARAM>(SIGTERM));
    EXPECT_EQ(dlg.m_handlerThread, std::this_thread::get_id());

    dlg.DestroyWindow(); // no window any more: the signal ends the loop
    std::raise(SIGINT);
    EXPECT_TRUE(PumpMessagesUntil([] { return QuitPosted(); }, 2000));
    // Signal handling is shared by the whole process, so it is put back for the tests that follow.
    RestoreTerminationSignals();
}
