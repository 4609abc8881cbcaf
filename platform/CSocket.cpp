/*
 * Wraps an IPv4 socket whose calls report failures through WSASetLastError. ReceiveFrom tries a
 * receive that cannot block and, when nothing is there, sleeps in WaitReadable on the socket and
 * the thread's wake descriptor together, then tries again. A wake leads to OnMessagePending, where
 * an override may call CancelBlockingCall; the flag this sets makes WaitReadable give up and the
 * receive fail. Without an open socket, Bind, ReceiveFrom and SendTo fail with WSAENOTSOCK.
 */
#include "platform/CSocket.h"

#include "platform/ThreadQueue.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

int Fail(int error) {
    WSASetLastError(error);
    return SOCKET_ERROR;
}

BOOL Refuse(int error) {
    WSASetLastError(error);
    return FALSE;
}

} // namespace

CSocket::~CSocket() {
    Close();
}

BOOL CSocket::Socket(int nSocketType, long, int nProtocolType, int nAddressFormat) {
    if (m_hSocket != INVALID_SOCKET || nAddressFormat != PF_INET)
        return Refuse(m_hSocket != INVALID_SOCKET ? WSAEINVAL : WSAEAFNOSUPPORT);
    m_hSocket = ::socket(AF_INET, nSocketType | SOCK_CLOEXEC, nProtocolType);
    if (m_hSocket < 0) {
        m_hSocket = INVALID_SOCKET;
        return Refuse(qv::WsaErrorOf(errno));
    }
    return TRUE;
}

BOOL CSocket::Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
    if (m_hSocket == INVALID_SOCKET)
        return Refuse(WSAENOTSOCK);
    if (!lpSockAddr || nSockAddrLen < 0)
        return Refuse(WSAEFAULT);
    if (::bind(m_hSocket, lpSockAddr, static_cast<socklen_t>(nSockAddrLen)) != 0)
        return Refuse(qv::WsaErrorOf(errno));
    return TRUE;
}

void CSocket::CancelBlockingCall() {
    // Outside a receive this does nothing, so a stray call cannot cancel a later one.
    if (m_bBlocking)
        m_bCancelled = true;
}

BOOL CSocket::OnMessagePending() {
    return FALSE;
}

bool CSocket::WaitReadable() {
    pollfd fds[2] = {{m_hSocket, POLLIN, 0}, {qv::ThreadWakeFd(), POLLIN, 0}};
    for (;;) {
        // A negative descriptor (a thread without a queue) is left out by poll.
        const int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return true; // let the receive report the socket's state
        }
        if (fds[1].revents & POLLIN) {
            // Drained before the hook runs, so that a wake raised during the hook is left for the
            // next poll.
            qv::DrainThreadWake();
            OnMessagePending();
            // Tested before the socket, so a cancel wins even if a datagram arrived at the same
            // time; that datagram stays queued.
            if (m_bCancelled)
                return false;
        }
        // Errors and hang-ups count too, so that the next receive can report them.
        if (fds[0].revents)
            return true;
    }
}

int CSocket::ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR* lpSockAddr, int* lpSockAddrLen, int nFlags) {
    if (m_hSocket == INVALID_SOCKET)
        return Fail(WSAENOTSOCK);
    // Refuses a receive started from OnMessagePending while another waits, since both would share
    // the two flags.
    if (m_bBlocking)
        return Fail(WSAEINPROGRESS);
    if (!lpBuf || nBufLen < 0 || (lpSockAddr && !lpSockAddrLen))
        return Fail(WSAEFAULT);
    m_bBlocking = true;
    m_bCancelled = false;
    int result = SOCKET_ERROR;
    for (;;) {
        sockaddr_storage from{};
        iovec io{lpBuf, static_cast<std::size_t>(nBufLen)};
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        // Never blocks in the call itself: the wait is WaitReadable's, where a quit can reach it.
        const ssize_t n = ::recvmsg(m_hSocket, &msg, nFlags | MSG_DONTWAIT);
        if (n >= 0) {
            if (lpSockAddr) {
                const int room = std::max(*lpSockAddrLen, 0);
                // Copies no more than the caller's room but reports the full length: with room for
                // 8 of a 16-byte address, 8 bytes are copied and 16 is returned.
                std::memcpy(lpSockAddr, &from,
                            std::min<std::size_t>(static_cast<std::size_t>(room), msg.msg_namelen));
                *lpSockAddrLen = static_cast<int>(msg.msg_namelen);
            }
            // A datagram of 100 bytes read into a 60-byte buffer fills the buffer and sets
            // MSG_TRUNC, so the call fails although data was copied.
            result = (msg.msg_flags & MSG_TRUNC) ? Fail(WSAEMSGSIZE) : static_cast<int>(n);
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            result = Fail(qv::WsaErrorOf(errno));
            break;
        }
        if (!WaitReadable()) {
            result = Fail(WSAEINTR);
            break;
        }
    }
    m_bBlocking = false;
    return result;
}

int CSocket::SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen,
                    int nFlags) {
    if (m_hSocket == INVALID_SOCKET)
        return Fail(WSAENOTSOCK);
    if (!lpBuf || nBufLen < 0 || !lpSockAddr || nSockAddrLen < 0)
        return Fail(WSAEFAULT);
    for (;;) {
        // MSG_NOSIGNAL makes a broken stream connection an error return instead of a SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::sendto(m_hSocket, lpBuf, static_cast<std::size_t>(nBufLen), nFlags | MSG_NOSIGNAL,
                                   lpSockAddr, static_cast<socklen_t>(nSockAddrLen));
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR)
            return Fail(qv::WsaErrorOf(errno));
    }
}

void CSocket::Close() {
    if (m_hSocket != INVALID_SOCKET) {
        ::close(m_hSocket);
        // Makes a second Close, such as the destructor's, do nothing, and lets Socket be called
        // again.
        m_hSocket = INVALID_SOCKET;
    }
}
