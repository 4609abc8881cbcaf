#include "monitor/remote/CEcom.h"

#include "devices/qvdevmem/QvDevMem.h"
#include "monitor/remote/CEcomLink.h"
#include "platform/ThreadQueue.h"

IMPLEMENT_DYNCREATE(CEcom, CWinThread)

namespace {

// What the handler reaches: the holder's items and the device-memory library.
class LinkPeer : public qv::ecom::EcomPeer {
public:
    explicit LinkPeer(CEcomLink& link) : m_link(link) {}
    std::int32_t GetItem(int item, std::int16_t* value) override { return m_link.GetItem(item, value); }
    std::int32_t SetItem(int item, std::int16_t value) override { return m_link.SetItem(item, value); }
    int DevWordRead(int word, std::uint32_t* value) override {
        DWORD cell = 0;
        const int result = QVDevWordRead(word, &cell);
        *value = cell;
        return result;
    }
    int DevWordWrite(int word, std::uint32_t value) override { return QVDevWordWrite(word, value); }

private:
    CEcomLink& m_link;
};

bool Ignored(int error) {
    return error == WSAEFAULT || error == WSAEMSGSIZE || error == WSAECONNABORTED || error == WSAECONNRESET;
}

} // namespace

BOOL CEcom::InitInstance() {
    // "Port" + 1 must be a port: 65535 would wrap to 0, which binds to any free port, where no
    // station would look for the service.
    if (m_nPort < 0 || m_nPort + 1 > 65535 || !m_Socket.Socket(SOCK_DGRAM, FD_ALL_EVENTS)) {
        m_nStatus = 4;
        return FALSE;
    }
    if (!m_Socket.Bind(reinterpret_cast<const SOCKADDR*>(&m_SockAddr), sizeof m_SockAddr)) {
        m_nStatus = 4;
        m_Socket.Close();
        return FALSE;
    }
    m_bBound = true;
    LinkPeer peer(*m_pLink);
    qv::ecom::EcomSettings settings;
    settings.interfaceAddress = m_dwInterface;
    settings.filter = m_nFilter == 1;
    settings.server1 = m_dwServer1;
    settings.server2 = m_dwServer2;
    // Its LS memory starts at zero with every start of the service.
    qv::ecom::EcomHandler handler(settings, peer);
    m_nStatus = ReceiveLoop(handler);
    m_Socket.Close();
    return FALSE;
}

int CEcom::ExitInstance() {
    return 0;
}

int CEcom::ReceiveLoop(qv::ecom::EcomHandler& handler) {
    for (;;) {
        MSG msg{};
        if (PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE))
            return 2;
        SOCKADDR_IN from{};
        int fromLength = sizeof from;
        const int n = m_Socket.ReceiveFrom(m_Datagram.data(), static_cast<int>(m_Datagram.size()),
                                           reinterpret_cast<SOCKADDR*>(&from), &fromLength);
        if (n == SOCKET_ERROR) {
            const int error = CSocket::GetLastError();
            if (error == WSAEINTR)
                return 2;
            if (Ignored(error))
                continue;
            return 3;
        }
        m_dwPeerAddress = from.sin_addr.s_addr;
        const auto handled = handler.Handle(std::span(m_Datagram.data(), static_cast<std::size_t>(n)),
                                            ntohl(from.sin_addr.s_addr));
        if (handled == qv::ecom::Handled::Reply)
            SendReply(handler, from);
    }
}

void CEcom::SendReply(const qv::ecom::EcomHandler& handler, const SOCKADDR_IN& to) {
    // The delay staggers the replies of many stations; a quit cuts it short.
    if (handler.ReplyDelayMs() > 0)
        qv::WaitForThreadMessage(static_cast<DWORD>(handler.ReplyDelayMs()));
    const std::span<const std::uint8_t> reply = handler.Reply();
    // A reply that cannot be sent is not looked at: the station asks again.
    m_Socket.SendTo(reply.data(), static_cast<int>(reply.size()), reinterpret_cast<const SOCKADDR*>(&to),
                    sizeof to);
}
