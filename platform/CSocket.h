#pragma once
// The blocking socket class of the original class library, over POSIX sockets; datagram sockets
// are what the system uses. A blocking call waits on the socket and on the calling thread's
// message queue (ThreadQueue.h) together: when a message is posted meanwhile, the call asks
// OnMessagePending, and a derived class may cancel the call from there (CancelBlockingCall),
// which then fails with WSAEINTR. So a worker thread blocked in a receive can be stopped by a
// quit message without any timeout. Failures set the calling thread's WSAGetLastError.
#include "platform/Sockets.h"

inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;
inline constexpr long FD_ALL_EVENTS = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

class CSocket {
public:
    CSocket() = default;
    virtual ~CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    // An IPv4 socket of the type (SOCK_DGRAM, SOCK_STREAM). A blocking socket sends no
    // notifications, so lEvent is not looked at.
    BOOL Socket(int nSocketType = SOCK_STREAM, long lEvent = FD_ALL_EVENTS, int nProtocolType = 0,
                int nAddressFormat = PF_INET);
    BOOL Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    // Waits for one datagram and copies it into lpBuf; its sender into lpSockAddr. Returns its
    // length, or SOCKET_ERROR: WSAEMSGSIZE when it was longer than nBufLen (it is consumed),
    // WSAEINTR when the call was cancelled, others as the system reports them.
    int ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr, int* lpSockAddrLen, int nFlags = 0);
    int SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen, int nFlags = 0);
    void Close();

    // While a blocking call waits; only its own thread (from OnMessagePending) cancels it.
    void CancelBlockingCall();

    static int GetLastError() { return WSAGetLastError(); }

    SOCKET m_hSocket = INVALID_SOCKET;

protected:
    // A message was posted to the thread while a call blocked. TRUE: it was handled. The base
    // handles nothing (a worker thread has no windows to paint).
    virtual BOOL OnMessagePending();

private:
    // Waits until the socket is readable (true), or the call is cancelled (false).
    bool WaitReadable();

    bool m_bBlocking = false;
    bool m_bCancelled = false;
};
