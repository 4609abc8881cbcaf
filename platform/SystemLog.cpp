/*
 * Formats one syslog line and sends it as a single datagram through a socket opened and closed for
 * that message. Any failure on the way drops the message silently.
 */
#include "platform/SystemLog.h"

#include "platform/OneLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv {
namespace {

// The facility sits above the three priority bits.
constexpr int kFacilityUser = 1 << 3;

} // namespace

std::string SystemLogSocket() {
    const char* path = std::getenv("QV_SYSLOG_SOCKET");
    return path && *path ? path : "/dev/log";
}

void SystemLog(int priority, const std::string& ident, const std::string& text) {
    const std::string path = SystemLogSocket();
    sockaddr_un address{};
    // A path exactly as long as sun_path is refused too, as its terminating zero would not fit.
    if (path.size() >= sizeof address.sun_path)
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Non-blocking, so a listener with a full buffer costs the message, not the caller's time.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // The classic syslog line: <priority>timestamp ident[pid]: message
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    char stamp[32] = "";
    if (::localtime_r(&now, &tm))
        std::strftime(stamp, sizeof stamp, "%b %e %H:%M:%S", &tm);
    // The mask keeps a priority out of the facility bits: kLogError gives 8 | 3, sent as <11>.
    const std::string line = "<" + std::to_string(kFacilityUser | (priority & 7)) + ">" + stamp + " " +
                             OneLine(ident) + "[" + std::to_string(::getpid()) + "]: " + OneLine(text);
    (void)::sendto(fd, line.data(), line.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                   sizeof address);
    ::close(fd);
}

} // namespace qv
