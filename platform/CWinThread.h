#pragma once
// The worker-thread class of the original class library, on std::thread. A class derives from
// CWinThread, declares itself creatable by its run-time class and is started through it:
//
//   class CWorker : public CWinThread {
//       DECLARE_DYNCREATE(CWorker)
//   public:
//       BOOL InitInstance() override; // the thread's work; FALSE: end the thread afterwards
//   };
//   IMPLEMENT_DYNCREATE(CWorker, CWinThread)
//
//   auto* t = static_cast<CWorker*>(AfxBeginThread(RUNTIME_CLASS(CWorker), THREAD_PRIORITY_NORMAL,
//                                                  0, CREATE_SUSPENDED));
//   t->m_bAutoDelete = FALSE; ...; t->ResumeThread();
//   t->PostThreadMessage(WM_QUIT, 0, 0); WaitForSingleObject(t->m_hThread, 5000); delete t;
//
// The thread runs InitInstance; when it returns TRUE, Run takes messages until WM_QUIT. Then
// ExitInstance runs, and either the object deletes itself (m_bAutoDelete, the default; its
// handle is then gone with it and is not to be waited on) or m_hThread turns signalled. An object
// destroyed while its thread runs waits for the thread to end. The thread has its own message queue
// (ThreadQueue.h) from its creation on, so messages may be posted before it is resumed.
#include "platform/ThreadQueue.h"
#include "platform/Waitable.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CWinThread;

// What RUNTIME_CLASS gives: the class's name and how to make one.
struct CRuntimeClass {
    const char* m_lpszClassName;
    CWinThread* (*m_pfnCreateObject)();
    CWinThread* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define DECLARE_DYNCREATE(class_name)                                                                        \
public:                                                                                                      \
    static const CRuntimeClass class##class_name;                                                            \
    static CWinThread* CreateObject();

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CWinThread* class_name::CreateObject() {                                                                 \
        return new (std::nothrow) class_name;                                                                \
    }                                                                                                        \
    const CRuntimeClass class_name::class##class_name { #class_name, &class_name::CreateObject };

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;

class CWinThread {
public:
    CWinThread();
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread, held before InitInstance when dwCreateFlags has CREATE_SUSPENDED. The
    // stack size is not looked at. FALSE when no thread or queue could be made.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0);
    // Releases a thread held by CREATE_SUSPENDED; returns the previous suspend count (1, then 0).
    DWORD ResumeThread();
    // Priorities are not changed here; TRUE for THREAD_PRIORITY_NORMAL.
    BOOL SetThreadPriority(int nPriority);
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    virtual BOOL InitInstance();
    // Takes messages until WM_QUIT, then returns ExitInstance().
    virtual int Run();
    virtual int ExitInstance();

    HANDLE m_hThread = nullptr; // signalled once the thread has ended
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;

private:
    void ThreadMain();

    qv::ThreadQueue m_queue;
    std::thread m_thread;
    std::mutex m_startMutex;
    std::condition_variable m_started;
    bool m_bSuspended = false;
    bool m_bAbandoned = false; // destroyed before it was resumed: the thread runs nothing
};

// Makes an object of the run-time class and starts its thread; null when either fails.
CWinThread* AfxBeginThread(const CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0);
