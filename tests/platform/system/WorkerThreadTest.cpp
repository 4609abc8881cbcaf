// The worker-thread class: suspended start, its own queue, the end handle, deletion.
#include "platform/CWinThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The worker thread writes these and the test thread reads them, so they are atomic.
std::atomic<int> g_runs{0};
std::atomic<bool> g_sawEarlyMessage{false};
std::atomic<int> g_destroyed{0};

// Counts its runs and looks for a message posted before it was resumed.
class CCountingThread : public CWinThread {
    // The runtime class information lets AfxBeginThread create the object from RUNTIME_CLASS
    // alone, so the tests never call a constructor themselves.
    DECLARE_DYNCREATE(CCountingThread)
public:
    ~CCountingThread() override { ++g_destroyed; }
    BOOL InitInstance() override {
        ++g_runs;
        MSG msg{};
        // Both filter bounds are WM_USER, so no other message can match. The flag turns true only
        // if the message was already queued and still carries its wParam of 7.
        g_sawEarlyMessage = PeekMessage(&msg, 0, WM_USER, WM_USER, PM_REMOVE) && msg.wParam == 7;
        // FALSE skips the message loop, so the thread ends right after this one look at the queue.
        return FALSE;
    }
};
IMPLEMENT_DYNCREATE(CCountingThread, CWinThread)

// Runs the message loop of the base class until WM_QUIT.
class CLoopThread : public CWinThread {
    DECLARE_DYNCREATE(CLoopThread)
};
IMPLEMENT_DYNCREATE(CLoopThread, CWinThread)

class WorkerThread : public ::testing::Test {
protected:
    // The counters are globals and outlive a test, so each test has to start them from zero.
    void SetUp() override {
        g_runs = 0;
        g_sawEarlyMessage = false;
        g_destroyed = 0;
    }
};

TEST_F(WorkerThread, SuspendedThreadRunsOnlyOnceResumedAndSeesEarlierMessages) {
    CWinThread* t =
        AfxBeginThread(RUNTIME_CLASS(CCountingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    // This has to happen while the thread is still suspended. With automatic deletion on, the
    // object would go when the thread ends, and the later reads of m_hThread and the delete would
    // touch freed memory.
    t->m_bAutoDelete = FALSE;
    EXPECT_TRUE(t->PostThreadMessage(WM_USER, 7, 0));
    // Gives a thread that wrongly started at once the time to show itself in g_runs.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(g_runs, 0);
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 0), WAIT_TIMEOUT);
    // ResumeThread returns the suspend count from before the call, which is 1 for a thread created
    // suspended.
    EXPECT_EQ(t->ResumeThread(), 1u);
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(g_runs, 1);
    EXPECT_TRUE(g_sawEarlyMessage);
    EXPECT_EQ(g_destroyed, 0) << "no automatic deletion";
    delete t;
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(WorkerThread, QuitEndsTheMessageLoopAndTheHandleTurnsSignalled) {
    CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CLoopThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    // A timeout is the wanted result here: the loop is still waiting for messages.
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 100), WAIT_TIMEOUT);
    t->PostThreadMessage(WM_USER + 1, 0, 0); // not a quit: it goes on
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 100), WAIT_TIMEOUT);
    t->PostThreadMessage(WM_QUIT, 0, 0);
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 0), WAIT_OBJECT_0) << "stays signalled";
    delete t;
}

TEST_F(WorkerThread, AutoDeletedObjectGoesWithItsThread) {
    CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CCountingThread));
    ASSERT_NE(t, nullptr);
    // Nothing may touch t from here on, as the object can vanish at any moment. The global counter
    // is polled instead, up to 500 times 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && g_destroyed == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(g_runs, 1);
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(WorkerThread, NeverResumedThreadEndsWithItsObjectWithoutRunning) {
    CWinThread* t =
        AfxBeginThread(RUNTIME_CLASS(CCountingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    // The thread is still suspended here, so the destructor has to deal with a thread that never
    // reached InitInstance.
    delete t;
    EXPECT_EQ(g_runs, 0);
}

TEST(ThreadQueueOutsideWorkers, PeekAndWaitsHaveNoQueueOnOtherThreads) {
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    // GetMessage uses -1 for an error; 0 would mean WM_QUIT and look like a normal end of the
    // loop.
    EXPECT_EQ(GetMessage(&msg, 0, 0, 0), -1);
    EXPECT_EQ(qv::ThreadWakeFd(), -1);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

} // namespace
