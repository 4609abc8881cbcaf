#pragma once
// A remote station for the service's tests: a UDP socket bound to a loopback address (127.0.0.x
// plays another station), requests out, replies in. While it waits for a reply it keeps the
// window thread's messages flowing, since the service has the window carry out its writes.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qv::test {

class TestStation {
public:
    // Bound to address:any port (host byte order).
    explicit TestStation(std::uint32_t address = 0x7F000001);
    ~TestStation();
    TestStation(const TestStation&) = delete;
    TestStation& operator=(const TestStation&) = delete;

    void Send(std::span<const std::uint8_t> datagram, std::uint16_t port, std::uint32_t to = 0x7F000001);
    // The next datagram within ms, handling window messages meanwhile.
    std::optional<std::vector<std::uint8_t>> Receive(int ms);
    // Send, then Receive.
    std::optional<std::vector<std::uint8_t>> Ask(std::span<const std::uint8_t> datagram, std::uint16_t port,
                                                 int ms = 2000);

private:
    int m_fd = -1;
};

// A UDP port that was free on every interface a moment ago.
std::uint16_t FreeUdpPort();

} // namespace qv::test
