#pragma once
// qvremote's UDP socket: requests out, replies in, with a deadline.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qvremote {

struct Datagram {
    std::vector<std::uint8_t> bytes;
    std::uint32_t from = 0; // host byte order
};

class RemoteClient {
public:
    RemoteClient() = default;
    ~RemoteClient();
    RemoteClient(const RemoteClient&) = delete;
    RemoteClient& operator=(const RemoteClient&) = delete;

    // False with the reason in error.
    bool Open(std::string& error);
    bool Send(std::span<const std::uint8_t> datagram, std::uint32_t address, int port, std::string& error);
    // The next datagram that arrives before end; nothing when none does.
    std::optional<Datagram> ReceiveUntil(std::chrono::steady_clock::time_point end);

private:
    int m_fd = -1;
};

} // namespace qvremote
