// The window thread's wait for a worker thread, answering the worker's sends meanwhile.
#include "WindowTestDialogs.h"
#include "platform/CWinThread.h"
#include "platform/window/SendWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;

namespace {

std::atomic<HWND> g_window{0};
std::atomic<LRESULT> g_answer{0};

// Sends the window one message and ends.
class CSender : public CWinThread {
    DECLARE_DYNCREATE(CSender)
public:
    BOOL InitInstance() override {
        g_answer = ::SendMessage(g_window, WM_TEST_DOUBLE, 21, 0);
        return FALSE;
    }
};
IMPLEMENT_DYNCREATE(CSender, CWinThread)

TEST(SendWait, AnswersTheWorkersSendAndReturnsWhenItEnds) {
    CTestDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST_HIDDEN));
    g_window = dlg.m_hWnd;
    g_answer = 0;
    dlg.SetTimer(1, 1); // a timer that is due must not run during the wait
    dlg.PostMessage(WM_TEST_DOUBLE, 1, 0);
    std::this_thread::sleep_for(20ms);
    CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CSender), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(qv::window::WaitAnsweringSends(t->m_hThread, 5000), WAIT_OBJECT_0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
    EXPECT_EQ(g_answer, 42);
    EXPECT_EQ(dlg.Count(WM_TEST_DOUBLE), 1) << "only the sent message, not the posted one";
    EXPECT_EQ(dlg.Count(WM_TIMER), 0);
    delete t;
}

TEST(SendWait, TimesOutOnAThreadThatDoesNotEnd) {
    class CLoop : public CWinThread {};
    CLoop t;
    t.m_bAutoDelete = FALSE; // it lives on this stack
    ASSERT_TRUE(t.CreateThread());
    EXPECT_EQ(qv::window::WaitAnsweringSends(t.m_hThread, 100), WAIT_TIMEOUT);
    t.PostThreadMessage(WM_QUIT, 0, 0);
    EXPECT_EQ(qv::window::WaitAnsweringSends(t.m_hThread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(qv::window::WaitAnsweringSends(nullptr, 0), WAIT_FAILED);
}

} // namespace
