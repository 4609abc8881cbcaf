#pragma once
// The message queue of a worker thread (CWinThread.h): posted messages, the quit message among
// them, looked at with PeekMessage and taken with GetMessage on the thread itself. The window
// thread's queue is the window layer's (window/MessageQueue.h), not this one.
#include "platform/WinUser.h"

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// On a worker thread: the first message in [wMsgFilterMin, wMsgFilterMax] (0, 0: any), removed
// when wRemoveMsg is PM_REMOVE. FALSE when there is none, or on a thread without a queue. The
// window is not looked at: thread messages have none.
BOOL PeekMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Waits for the next message, whatever its number (the filter is not looked at), and removes
// it: 0 for WM_QUIT, -1 on a thread without a queue, else 1.
BOOL GetMessage(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);

namespace qv {

// The calling thread's wake descriptor: readable once a message was posted to its queue since
// the last DrainThreadWake. -1 on a thread without a queue. Lets a blocking call wait on its own
// descriptor and on the queue together.
int ThreadWakeFd();
void DrainThreadWake();
// Waits up to ms milliseconds, ending early when a message is posted; true when one is waiting.
bool WaitForThreadMessage(DWORD ms);

class ThreadQueue;
// The queue that PeekMessage and GetMessage of the calling thread use (CWinThread sets it).
void SetCurrentThreadQueue(ThreadQueue* queue);

// One thread's queue: any thread posts, the owner thread reads.
class ThreadQueue {
public:
    ThreadQueue();
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // False when the queue could not get its wake descriptor.
    bool IsValid() const { return m_wakeFd >= 0; }
    void Post(const MSG& msg);
    bool Peek(MSG* msg, UINT filterMin, UINT filterMax, bool remove);
    void Wait(MSG* msg);
    // True when a message arrived within ms.
    bool WaitFor(DWORD ms);
    int WakeFd() const { return m_wakeFd; }

private:
    struct State;
    State* m_state;
    int m_wakeFd = -1;
};

} // namespace qv
