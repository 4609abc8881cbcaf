/*
 * Measures a UDP service from the client side: each measuring call opens its own datagram socket,
 * sends request bytes and waits a limited time for a reply. The ping-pong path keeps one request
 * outstanding and sorts the times to get its figures, while the in-flight path fills a window once
 * and then sends one request per reply, so the replies set the pace. The echo server learns its
 * port in the constructor before its thread starts, so the port can be read as soon as
 * construction ends.
 */
#include "bench/RemoteBenchClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace qv::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Endpoint holds both numbers in host byte order and the socket calls want network order, so
// 0x7F000001 goes out as 127.0.0.1.
sockaddr_in Address(const Endpoint& e) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(e.port);
    a.sin_addr.s_addr = htonl(e.address);
    return a;
}

class Socket {
public:
    Socket() : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() { ::close(m_fd); }
    void Send(const Endpoint& to, std::span<const std::uint8_t> bytes) const {
        const sockaddr_in a = Address(to);
        ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }
    // A datagram within ms; its size, or -1.
    long Receive(int ms) {
        // The poll bounds the wait, so a lost reply costs at most ms. An empty datagram gives 0,
        // which the callers count as a reply because they test for a negative size.
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return -1;
        return ::recv(m_fd, m_buffer, sizeof m_buffer, 0);
    }
    const std::uint8_t* Data() const { return m_buffer; }

private:
    int m_fd;
    // Larger than the biggest UDP payload over IPv4 (65,507 bytes), so a reply is not cut short.
    // The next Receive overwrites it.
    std::uint8_t m_buffer[65536];
};

constexpr int kGiveUpMs = 200;

} // namespace

PingPong MeasurePingPong(const Endpoint& to, std::span<const std::uint8_t> request, int n) {
    Socket s;
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(n));
    PingPong result;
    for (int i = 0; i < n; ++i) {
        const auto t0 = Clock::now();
        s.Send(to, request);
        if (s.Receive(kGiveUpMs) < 0) {
            ++result.lost;
            continue;
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    if (us.empty())
        return result;
    std::sort(us.begin(), us.end());
    // With 200 samples the median is element 100, the upper of the middle two, and the 99th
    // percentile is element 198.
    result.medianUs = us[us.size() / 2];
    result.p99Us = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    return result;
}

InFlight MeasureInFlight(const Endpoint& to, const std::vector<std::vector<std::uint8_t>>& requests,
                         int inFlight, double seconds) {
    Socket s;
    InFlight result;
    std::size_t next = 0;
    // The counter wraps round the list, so requests must hold at least one entry or the remainder
    // divides by zero.
    const auto send = [&] { s.Send(to, requests[next++ % requests.size()]); };
    for (int i = 0; i < inFlight; ++i)
        send();
    const auto t0 = Clock::now();
    const auto end = t0 + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (s.Receive(kGiveUpMs) < 0) {
            // Lost ones are sent again, so the count in flight stays.
            result.lost += inFlight;
            for (int i = 0; i < inFlight; ++i)
                send();
            continue;
        }
        ++result.answered;
        send();
    }
    // Time is taken again because the last wait can run past the end by up to 200 ms.
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    result.perSecond = static_cast<double>(result.answered) / elapsed;
    while (s.Receive(50) >= 0) {
    } // the replies still under way
    return result;
}

std::vector<std::uint8_t> Ask(const Endpoint& to, std::span<const std::uint8_t> request) {
    Socket s;
    s.Send(to, request);
    const long n = s.Receive(1000);
    return n < 0 ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>(s.Data(), s.Data() + n);
}

EchoServer::EchoServer(std::vector<std::uint8_t> reply) : m_reply(std::move(reply)) {
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system pick a free one; getsockname then reads back which it was.
    sockaddr_in a = Address({0x7F000001, 0});
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n);
    m_port = ntohs(a.sin_port);
    timeval tick{0, 50000}; // the receive wakes now and then to see the stop
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    m_thread = std::thread([this] {
        std::uint8_t buffer[2048];
        while (!m_stop) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            if (::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) <
                0)
                continue;
            ::sendto(m_fd, m_reply.data(), m_reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    });
}

EchoServer::~EchoServer() {
    m_stop = true;
    // The join can take about one 50 ms receive timeout, and it must come before the close because
    // the thread still uses the descriptor.
    m_thread.join();
    ::close(m_fd);
}

} // namespace qv::bench
