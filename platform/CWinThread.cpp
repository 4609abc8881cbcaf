/*
 * Runs an object's virtual methods on a std::thread of its own. CreateThread makes the waitable
 * handle and starts ThreadMain, which waits on m_started until ResumeThread or the destructor
 * clears m_bSuspended under m_startMutex. ThreadMain then installs the object's queue, calls
 * InitInstance and Run, and ends by deleting the object or signalling m_hThread. AfxBeginThread
 * does the creating and starting for a run-time class.
 */
#include "platform/CWinThread.h"

#include <new>
#include <system_error>

namespace {
std::atomic<DWORD> g_nextThreadId{1};
} // namespace

CWinThread::CWinThread() = default;

// A thread still held is let go with m_bAbandoned set, so the join below does not wait for a
// resume that never comes. The handle goes last, because ThreadMain may signal it until the join
// returns.
CWinThread::~CWinThread() {
    {
        const std::lock_guard lock(m_startMutex);
        if (m_bSuspended) {
            m_bAbandoned = true;
            m_bSuspended = false;
        }
    }
    m_started.notify_all();
    if (m_thread.joinable()) {
        // An object that deletes itself at its thread's end is destroyed on that thread.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    qv::DestroyWaitable(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT) {
    if (m_thread.joinable() || !m_queue.IsValid())
        return FALSE;
    m_hThread = qv::CreateWaitable();
    if (!m_hThread)
        return FALSE;
    // Set before the std::thread exists, since ThreadMain may test it at once.
    m_bSuspended = (dwCreateFlags & CREATE_SUSPENDED) != 0;
    m_nThreadID = g_nextThreadId++;
    try {
        m_thread = std::thread(&CWinThread::ThreadMain, this);
    } catch (const std::system_error&) {
        qv::DestroyWaitable(m_hThread);
        m_hThread = nullptr;
        return FALSE;
    }
    return TRUE;
}

DWORD CWinThread::ResumeThread() {
    bool wasSuspended = false;
    {
        const std::lock_guard lock(m_startMutex);
        wasSuspended = m_bSuspended;
        m_bSuspended = false;
    }
    m_started.notify_all();
    return wasSuspended ? 1 : 0;
}

BOOL CWinThread::SetThreadPriority(int nPriority) {
    return nPriority == THREAD_PRIORITY_NORMAL ? TRUE : FALSE;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hThread)
        return FALSE;
    m_queue.Post(MSG{0, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

BOOL CWinThread::InitInstance() {
    return TRUE;
}

int CWinThread::Run() {
    MSG msg{};
    // Messages are taken and dropped here. A class that acts on them overrides Run, which must
    // then call ExitInstance itself.
    while (::GetMessage(&msg, 0, 0, 0) > 0) {
    }
    return ExitInstance();
}

int CWinThread::ExitInstance() {
    return 0;
}

void CWinThread::ThreadMain() {
    {
        std::unique_lock lock(m_startMutex);
        m_started.wait(lock, [this] { return !m_bSuspended; });
        if (m_bAbandoned) {
            qv::SignalWaitable(m_hThread);
            return;
        }
    }
    qv::SetCurrentThreadQueue(&m_queue);
    if (InitInstance())
        Run();
    else
        ExitInstance();
    // The queue is a member, so the thread lets go of it before the object can be deleted.
    qv::SetCurrentThreadQueue(nullptr);
    // Read before signalling: once the handle is signalled another thread may delete the object.
    const bool autoDelete = m_bAutoDelete;
    const HANDLE ended = m_hThread;
    if (autoDelete) {
        delete this;
        return;
    }
    qv::SignalWaitable(ended);
}

CWinThread* AfxBeginThread(const CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags) {
    if (!pThreadClass)
        return nullptr;
    CWinThread* thread = pThreadClass->CreateObject();
    if (!thread)
        return nullptr;
    // Started held in either case, so the priority is set before an object that deletes itself can
    // be gone.
    if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}
