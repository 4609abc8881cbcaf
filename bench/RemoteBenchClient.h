#pragma once
// The station side of the remote service's benchmarks: a loopback UDP client that measures
// round trips one at a time and the rate with several requests in flight, and a bare
// recvfrom/sendto echo server to measure the same against.
#include <atomic>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

namespace qv::bench {

struct Endpoint {
    std::uint32_t address = 0x7F000001; // host byte order
    std::uint16_t port = 0;
};

struct PingPong {
    double medianUs = 0;
    double p99Us = 0;
    int lost = 0;
};

struct InFlight {
    double perSecond = 0;
    long answered = 0;
    int lost = 0;
};

// n requests, each sent after the previous reply came (or was given up after 200 ms).
PingPong MeasurePingPong(const Endpoint& to, std::span<const std::uint8_t> request, int n);
// Keeps inFlight requests outstanding for the given time; the requests are sent in turn.
InFlight MeasureInFlight(const Endpoint& to, const std::vector<std::vector<std::uint8_t>>& requests,
                         int inFlight, double seconds);
// One request and its reply (empty when none came within a second).
std::vector<std::uint8_t> Ask(const Endpoint& to, std::span<const std::uint8_t> request);

// Answers every datagram with the same reply, as fast as recvfrom and sendto allow.
class EchoServer {
public:
    explicit EchoServer(std::vector<std::uint8_t> reply);
    ~EchoServer();
    Endpoint Where() const { return {0x7F000001, m_port}; }

private:
    std::vector<std::uint8_t> m_reply;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace qv::bench
