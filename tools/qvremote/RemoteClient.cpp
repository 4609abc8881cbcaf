/*
 * Sends and receives single UDP datagrams over one IPv4 socket that the object owns. Open comes
 * first and once; Send and ReceiveUntil then share its descriptor, and the destructor closes it.
 * Addresses are in host byte order on the caller's side and are converted at the socket calls.
 */
#include "tools/qvremote/RemoteClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace qvremote {

// The descriptor stays at -1 until Open succeeds, so an object that was not opened closes nothing.
RemoteClient::~RemoteClient() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RemoteClient::Open(std::string& error) {
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        error = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    // "find" may ask a broadcast address.
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    return true;
}

bool RemoteClient::Send(std::span<const std::uint8_t> datagram, std::uint32_t address, int port,
                        std::string& error) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(address);
    const ssize_t n = ::sendto(m_fd, datagram.data(), datagram.size(), 0,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // Success means the datagram was handed to the system, not that it arrived.
    if (n != static_cast<ssize_t>(datagram.size())) {
        error = std::string("cannot send: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::optional<Datagram> RemoteClient::ReceiveUntil(std::chrono::steady_clock::time_point end) {
    for (;;) {
        // Recomputed on each pass, so interruptions do not extend the deadline. Rounding up keeps
        // a remaining fraction of a millisecond from counting as expired.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        Datagram d;
        // Larger than any UDP payload over IPv4, so no datagram is cut off; the vector shrinks to
        // the received length afterwards.
        d.bytes.resize(65536);
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, d.bytes.data(), d.bytes.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            continue; // an earlier datagram was refused (no service there): keep waiting
        d.bytes.resize(static_cast<std::size_t>(n));
        d.from = ntohl(from.sin_addr.s_addr);
        return d;
    }
}

} // namespace qvremote
