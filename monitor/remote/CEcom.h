#pragma once
// The remote service's thread: one UDP socket on "Port" + 1, one request handled at a time, each
// answered with at most one reply to its sender. Created suspended through its run-time class by
// CEcomLink::Start, which fills the fields below and resumes it; not deleted automatically.
//
// InitInstance runs the whole service: create and bind the socket (status 4 when either fails,
// and when "Port" + 1 is no port), then receive until a quit (status 2) or a receive failure
// (status 3). Receive errors 10014, 10040 (a datagram over 2048 bytes), 10053 and 10054 only drop
// that datagram.
#include "monitor/remote/CEcomSocket.h"
#include "monitor/remote/service/EcomHandler.h"
#include "platform/CWinThread.h"

#include <array>
#include <atomic>
#include <optional>

class CEcomLink;

class CEcom : public CWinThread {
    DECLARE_DYNCREATE(CEcom)
public:
    BOOL InitInstance() override;
    int ExitInstance() override;

    CEcomSocket m_Socket;
    SOCKADDR_IN m_SockAddr{};   // bind address: interface ("Interface", 0.0.0.0 automatic), port + 1
    DWORD m_dwInterface = 0;    // "Interface" as configured, host byte order
    DWORD m_dwLocalAddress = 0; // the local address Start chose, host byte order
    int m_nPort = 0;            // "Port" as read
    CEcomLink* m_pLink = nullptr;
    std::atomic<int> m_nStatus{1};
    std::atomic<bool> m_bBound{false}; // the socket is bound: status 1 is running, not starting
    int m_nFilter = 0;
    DWORD m_dwServer1 = 0; // host byte order
    DWORD m_dwServer2 = 0;
    std::atomic<DWORD> m_dwPeerAddress{0}; // sender of the datagram being handled, network order

private:
    // Ends by quit (2) or failure (3).
    int ReceiveLoop(qv::ecom::EcomHandler& handler);
    void SendReply(const qv::ecom::EcomHandler& handler, const SOCKADDR_IN& to);

    std::array<std::uint8_t, qv::ecom::kMaxDatagram> m_Datagram{};
};
