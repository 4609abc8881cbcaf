// The remote service against a bare recvfrom/sendto echo, on loopback, both answering a 16-word
// "LS" read: ping-pong median and p99 latency, and the rate with 16 requests in flight; then the
// rate of remote "ALM" writes, which pass through the monitor window's thread. The service runs in
// this process behind a real monitor window on the simulated board (its poll running meanwhile),
// in a temporary state folder.
//
//   remote_bench                     the comparison; targets: in-flight rate at least half the
//                                    echo's, ping-pong median at most 1.5 times the echo's
//   remote_bench flood PORT SECONDS  floods the service of a running qvwatch (base port PORT, the
//                                    state folder of QV_STATE_DIR) with reads and "ALM" writes,
//                                    16 in flight, and watches its watchdog being reloaded; exit
//                                    status 1 when a gap between reloads reaches 1.2 s
#include "bench/MonitorBenchSetup.h"
#include "bench/RemoteBenchClient.h"
#include "devices/sim/Board.h"
#include "monitor/remote/wire/Datagram.h"
#include "monitor/remote/wire/DeviceAccessBody.h"
#include "monitor/remote/wire/DeviceCodes.h"
#include "platform/window/MessagePump.h"

#include <QApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace qv::bench;
using namespace qv::ecom;

std::vector<std::uint8_t> Request(const AccessRequest& r) {
    return BuildRequest(0, {}, BuildAccessBody(r));
}
const std::vector<std::uint8_t> kLsRead =
    Request({kOperationRead, true, {0, kDeviceLs, 0}, kUnitWords, 1, 16, {}});
const std::vector<std::uint8_t> kAlarmOn =
    Request({kOperationWrite, true, {0, kDeviceAlm, 0}, kUnitWords, 1, 1, {1, 0}});
const std::vector<std::uint8_t> kAlarmOff =
    Request({kOperationWrite, true, {0, kDeviceAlm, 0}, kUnitWords, 1, 1, {0, 0}});

std::uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

void PrintPingPong(const char* what, const PingPong& p) {
    std::printf("%-28s median %7.1f us   p99 %7.1f us   lost %d\n", what, p.medianUs, p.p99Us, p.lost);
}
void PrintInFlight(const char* what, const InFlight& f) {
    std::printf("%-28s %9.0f replies/s (16 in flight, %ld answered, %d lost)\n", what, f.perSecond,
                f.answered, f.lost);
}

// The measurements, on a thread of their own while the window thread goes on.
int Compare(const Endpoint& service) {
    const std::vector<std::uint8_t> reply = Ask(service, kLsRead);
    if (reply.empty()) {
        std::fprintf(stderr, "remote_bench: the service did not answer\n");
        return 1;
    }
    EchoServer echo(reply);
    MeasurePingPong(echo.Where(), kLsRead, 2000); // warm up
    MeasurePingPong(service, kLsRead, 2000);
    const PingPong echoPing = MeasurePingPong(echo.Where(), kLsRead, 20000);
    const PingPong servicePing = MeasurePingPong(service, kLsRead, 20000);
    const InFlight echoFlight = MeasureInFlight(echo.Where(), {kLsRead}, 16, 3.0);
    const InFlight serviceFlight = MeasureInFlight(service, {kLsRead}, 16, 3.0);
    const PingPong alarmPing = MeasurePingPong(service, kAlarmOn, 5000);
    const InFlight alarmFlight = MeasureInFlight(service, {kAlarmOn, kAlarmOff}, 16, 3.0);

    std::printf("16-word LS read, %zu-byte request, %zu-byte reply, loopback\n", kLsRead.size(),
                reply.size());
    PrintPingPong("echo ping-pong", echoPing);
    PrintPingPong("service ping-pong", servicePing);
    PrintInFlight("echo", echoFlight);
    PrintInFlight("service", serviceFlight);
    PrintPingPong("service ALM write ping-pong", alarmPing);
    std::printf("%-28s %9.0f writes/s one at a time\n", "service ALM writes",
                alarmPing.medianUs > 0 ? 1e6 / alarmPing.medianUs : 0.0);
    PrintInFlight("service ALM writes", alarmFlight);
    const double rateRatio = serviceFlight.perSecond / echoFlight.perSecond;
    const double latencyRatio = servicePing.medianUs / echoPing.medianUs;
    std::printf("in-flight rate service/echo %.2f (target >= 0.50: %s)\n", rateRatio,
                rateRatio >= 0.5 ? "met" : "MISSED");
    std::printf("ping-pong median service/echo %.2f (target <= 1.50: %s)\n", latencyRatio,
                latencyRatio <= 1.5 ? "met" : "MISSED");
    return 0;
}

int RunComparison(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string dir = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!::mkdtemp(dir.data()))
        return 1;
    ::setenv("QV_STATE_DIR", dir.c_str(), 1);
    int status = 1;
    {
        QApplication qt(argc, argv);
        const std::uint16_t port = static_cast<std::uint16_t>(FreePort() - 1);
        BenchMonitor monitor(false);
        SetSetting("NETRAS", "Flag", "1");
        SetSetting("NETRAS", "Interface", "127.0.0.1");
        SetSetting("NETRAS", "Port", std::to_string(port).c_str());
        if (monitor.Start()) {
            qv::window::PumpMessagesFor(300); // the service binds its socket
            std::atomic<bool> done{false};
            std::thread client([&] {
                status = Compare({0x7F000001, static_cast<std::uint16_t>(port + 1)});
                done = true;
            });
            qv::window::PumpMessagesUntil([&] { return done.load(); }, 600000);
            client.join();
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}

// The longest gap between two watchdog reloads seen while the flood lasts.
int RunFlood(int port, double seconds) {
    qv::sim::Board board;
    if (!board.IsOpen()) {
        std::fprintf(stderr, "remote_bench: no board in QV_STATE_DIR\n");
        return 1;
    }
    std::atomic<bool> flooding{true};
    std::int64_t longest = 0, reloads = 0;
    std::thread watcher([&] {
        std::int64_t lastReload = -1, count = -1;
        while (flooding) {
            if (const auto s = board.Snapshot()) {
                if (count >= 0 && s->watchdog.reloads == count + 1)
                    longest = std::max(longest, s->watchdog.lastReloadMs - lastReload);
                if (count >= 0 && s->watchdog.reloads > count)
                    reloads += s->watchdog.reloads - count;
                lastReload = s->watchdog.lastReloadMs;
                count = s->watchdog.reloads;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const InFlight f = MeasureInFlight({0x7F000001, static_cast<std::uint16_t>(port + 1)},
                                       {kLsRead, kAlarmOn, kLsRead, kAlarmOff}, 16, seconds);
    flooding = false;
    watcher.join();
    std::printf("flood %.0f s: %.0f replies/s (LS reads and ALM writes, 16 in flight, %d lost)\n", seconds,
                f.perSecond, f.lost);
    std::printf("watchdog: %lld reloads, longest gap %lld ms (target < 1200)\n",
                static_cast<long long>(reloads), static_cast<long long>(longest));
    return f.answered > 0 && reloads >= static_cast<long long>(seconds) - 2 && longest > 0 && longest < 1200
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "flood")
        return RunFlood(std::atoi(argv[2]), std::atof(argv[3]));
    if (argc != 1) {
        std::fprintf(stderr, "usage: remote_bench | remote_bench flood PORT SECONDS\n");
        return 1;
    }
    return RunComparison(argc, argv);
}
