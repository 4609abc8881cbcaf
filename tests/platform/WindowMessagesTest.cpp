// Message maps, the queue, cross-thread sends and timers.
#include "WindowTestDialogs.h"
#include "platform/window/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace qv::window;
using namespace std::chrono_literals;

namespace {

// A derived class's entry for a message wins over its base's.
class CRetimedDialog : public CTestDialog {
public:
    // Kept apart from the base's log, so a test can tell which of the two timer handlers ran.
    int m_nOwnTicks = 0;

protected:
    // The map is static because callers keep using the returned pointer. It links to the base's
    // map, which is searched when no entry here matches; the qualified call is needed, as a plain
    // one would come back to this override.
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map{CTestDialog::GetMessageMap(), {On<WM_TIMER, &CRetimedDialog::OnTimer>()}};
        return &map;
    }
    void OnTimer(UINT_PTR) { ++m_nOwnTicks; }
};

// Handles messages until done() is true and returns whether that happened. The limit of 3000 makes
// a test fail, not hang, when the awaited message never comes.
bool Pump(const std::function<bool()>& done) {
    return PumpMessagesUntil(done, 3000);
}

} // namespace

TEST(MessageMap, EntriesMatchMessageCodeAndIdAndChainToTheBase) {
    // No window is created: looking up an entry needs only the map.
    CTestDialog dlg;
    const MessageMap* map = dlg.Map();
    EXPECT_NE(FindMessageEntry(map, WM_TIMER, 0), nullptr);
    EXPECT_NE(FindMessageEntry(map, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)), nullptr); // CDialog's
    EXPECT_NE(FindMessageEntry(map, WM_COMMAND, MAKEWPARAM(IDC_TEST_EDIT, EN_CHANGE)), nullptr);
    // WM_COMMAND packs the control's id in the low word of wParam and the notification code in the
    // high word, and both must match. The same id with EN_CHANGE was found above.
    EXPECT_EQ(FindMessageEntry(map, WM_COMMAND, MAKEWPARAM(IDC_TEST_EDIT, BN_CLICKED)), nullptr);
    EXPECT_EQ(FindMessageEntry(map, WM_COMMAND, MAKEWPARAM(4711, BN_CLICKED)), nullptr);
    EXPECT_EQ(FindMessageEntry(map, WM_PAINT, 0), nullptr);
}

TEST(MessageMap, DerivedHandlerReplacesTheBaseOne) {
    CRetimedDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_HIDDEN));
    dlg.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(dlg.m_nOwnTicks, 1);
    EXPECT_EQ(dlg.Count(WM_TIMER), 0);
    EXPECT_EQ(dlg.SendMessage(WM_TEST_DOUBLE, 4), 8); // the base's entries still answer
}

TEST(Messages, PostedMessagesArriveLaterInOrder) {
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_HIDDEN));
    for (WPARAM i = 1; i <= 3; ++i)
        EXPECT_TRUE(dlg.PostMessage(WM_TEST_DOUBLE, i, 0));
    // Posting only queues, so nothing may be handled before the pump runs.
    EXPECT_EQ(dlg.Count(WM_TEST_DOUBLE), 0);
    ASSERT_TRUE(Pump([&] { return dlg.Count(WM_TEST_DOUBLE) == 3; }));
    std::vector<WPARAM> order;
    for (const Handled& h : dlg.m_log)
        if (h.message == WM_TEST_DOUBLE)
            order.push_back(h.wParam);
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 3}));
}

TEST(Messages, MessagesForAWindowThatIsGoneAreDropped) {
    bool deleted = false;
    auto* dlg = new CTestDialog;
    // The object deletes itself when its window goes, so it must come from the heap and must not
    // be touched after DestroyWindow. The flag lives in the test and can still be read then.
    dlg->m_bDeleteOnNcDestroy = true;
    dlg->m_pDeleted = &deleted;
    ASSERT_TRUE(dlg->Create(IDD_TEST_HIDDEN));
    const HWND hwnd = dlg->m_hWnd;
    // Posted while the window exists, so it is accepted and still pending when the window is
    // destroyed.
    EXPECT_TRUE(::PostMessage(hwnd, WM_TEST_DOUBLE, 1, 0));
    dlg->DestroyWindow(); // deletes the object
    EXPECT_TRUE(deleted);
    PumpMessagesFor(50); // the pending message must not reach the deleted object
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(::PostMessage(hwnd, WM_TEST_DOUBLE, 1, 0));
    EXPECT_EQ(::SendMessage(hwnd, WM_TEST_DOUBLE, 1, 0), 0);
}

TEST(Messages, SendOnTheWindowThreadCallsTheHandlerAtOnce) {
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_HIDDEN));
    EXPECT_EQ(dlg.SendMessage(WM_TEST_DOUBLE, 21), 42);
    EXPECT_EQ(dlg.Count(WM_TEST_DOUBLE), 1);
}

TEST(Messages, SendFromAnotherThreadWaitsUntilTheWindowThreadHandledIt) {
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_HIDDEN));
    std::atomic<bool> returned{false};
    LRESULT result = 0;
    std::thread sender([&] {
        // result is a plain variable, so the test reads it only after join(); returned is atomic
        // because it is polled while this thread runs.
        result = ::SendMessage(dlg.m_hWnd, WM_TEST_DOUBLE, 21, 0);
        returned = true;
    });
    std::this_thread::sleep_for(100ms); // the window thread is busy: the sender must wait
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(dlg.Count(WM_TEST_DOUBLE), 0);
    // Pumping has to come before join(): the sender waits for this thread to handle its message,
    // so joining first would leave both waiting for each other.
    EXPECT_TRUE(Pump([&] { return returned.load(); }));
    sender.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(dlg.m_handlerThread, std::this_thread::get_id());
}

TEST(Messages, SendFromAnotherThreadToAWindowDestroyedMeanwhileReturnsZero) {
    auto* dlg = new CTestDialog;
    dlg->m_bDeleteOnNcDestroy = true;
    ASSERT_TRUE(dlg->Create(IDD_TEST_HIDDEN));
    const HWND hwnd = dlg->m_hWnd;
    std::atomic<bool> returned{false};
    // Starts at -1, so the 0 expected below can only come from SendMessage.
    LRESULT result = -1;
    std::thread sender([&] {
        result = ::SendMessage(hwnd, WM_TEST_DOUBLE, 21, 0);
        returned = true;
    });
    // Gives the sender time to get its message waiting before the window goes. Should it be late,
    // the send finds no window and gives 0 as well.
    std::this_thread::sleep_for(50ms);
    dlg->DestroyWindow();
    EXPECT_TRUE(Pump([&] { return returned.load(); }));
    sender.join();
    EXPECT_EQ(result, 0);
}

TEST(Timers, TimerDeliversItsIdUntilKilled) {
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_HIDDEN));
    EXPECT_EQ(dlg.SetTimer(7, 20), 7u);
    // Set too far ahead to fire during the test, so each tick logged must carry id 7.
    EXPECT_EQ(dlg.SetTimer(8, 10000), 8u);
    ASSERT_TRUE(Pump([&] { return dlg.Count(WM_TIMER) >= 3; }));
    for (const Handled& h : dlg.m_log) {
        if (h.message == WM_TIMER) {
            EXPECT_EQ(h.wParam, 7u);
        }
    }
    EXPECT_TRUE(dlg.KillTimer(7));
    EXPECT_FALSE(dlg.KillTimer(7));
    // Taken after the kill, so a tick that still came through would raise the count.
    const int ticks = dlg.Count(WM_TIMER);
    PumpMessagesFor(100);
    EXPECT_EQ(dlg.Count(WM_TIMER), ticks);
}

TEST(Timers, SettingAnIdAgainRestartsItAndDestroyingStopsAll) {
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_HIDDEN));
    dlg.SetTimer(1, 20);
    // The same id replaces the first timer. Had the 20 ms one survived, it would have ticked
    // several times in the 100 ms below.
    dlg.SetTimer(1, 10000);
    PumpMessagesFor(100);
    EXPECT_EQ(dlg.Count(WM_TIMER), 0);
    dlg.SetTimer(2, 10);
    // This dialog does not delete itself, so its log can still be read once the window is gone.
    dlg.DestroyWindow();
    PumpMessagesFor(60);
    EXPECT_EQ(dlg.Count(WM_TIMER), 0);
    EXPECT_EQ(dlg.SetTimer(3, 10), 0u); // no window, no timer
}
