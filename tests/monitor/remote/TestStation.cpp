/*
 * Plays a remote station over a real UDP socket bound to a chosen loopback address. Send passes a
 * datagram to the service, Receive waits for one while running the window's messages, and Ask does
 * both in turn. Messages must keep running because the monitor shares the test's thread. Addresses
 * and ports are given in host byte order and converted in one place.
 */
#include "tests/monitor/remote/TestStation.h"

#include "platform/window/MessagePump.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

sockaddr_in Address(std::uint32_t address, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    return a;
}

// A zero timeout only looks and never waits, so the message pump is not held up.
bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

} // namespace

TestStation::TestStation(std::uint32_t address) : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in self = Address(address, 0);
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<const sockaddr*>(&self), sizeof self), 0) << "station address";
}

TestStation::~TestStation() {
    ::close(m_fd);
}

void TestStation::Send(std::span<const std::uint8_t> datagram, std::uint16_t port, std::uint32_t to) {
    const sockaddr_in target = Address(to, port);
    EXPECT_EQ(::sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                       sizeof target),
              static_cast<ssize_t>(datagram.size()));
}

std::optional<std::vector<std::uint8_t>> TestStation::Receive(int ms) {
    if (!qv::window::PumpMessagesUntil([this] { return Readable(m_fd); }, ms))
        return std::nullopt;
    // Larger than any UDP payload, so no reply is cut short.
    std::vector<std::uint8_t> bytes(65536);
    const ssize_t n = ::recv(m_fd, bytes.data(), bytes.size(), 0);
    if (n < 0)
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

std::optional<std::vector<std::uint8_t>> TestStation::Ask(std::span<const std::uint8_t> datagram,
                                                          std::uint16_t port, int ms) {
    Send(datagram, port);
    return Receive(ms);
}

std::uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Address(INADDR_ANY, 0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    // The socket is closed by now, so the port is free but not reserved: bind it soon.
    return ntohs(a.sin_port);
}

} // namespace qv::test
