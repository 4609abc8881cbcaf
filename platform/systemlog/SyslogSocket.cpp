#include "platform/systemlog/SyslogSocket.h"

#include "platform/OneLine.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv::systemlog {
namespace {

constexpr int kFacilityUser = 1 << 3;

} // namespace

// Never destroyed: objects destroyed at exit (the event log's writer) still send their last lines.
SyslogSocket& SyslogSocket::Instance() {
    static auto* socket = new SyslogSocket;
    return *socket;
}

bool SyslogSocket::Send(const std::string& path, const std::string& line) {
    const std::lock_guard lock(m_mutex);
    // Without a listener (no syslog daemon) a connect is tried again at most once a second, not
    // for every message: the event log sends one per record.
    const auto now = std::chrono::steady_clock::now();
    if (m_fd < 0 && path == m_failedPath && now - m_failedAt < std::chrono::seconds(1))
        return false;
    // A second try only for a socket that went away or was replaced since the connect (the
    // syslog daemon restarted, another test's sink), never for a full queue.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if ((m_fd < 0 || m_path != path) && !Connect(path)) {
            m_failedPath = path;
            m_failedAt = now;
            return false;
        }
        if (::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0)
            return true;
        if (errno != ECONNREFUSED && errno != ENOTCONN && errno != ENOENT)
            return false;
        Close();
    }
    return false;
}

bool SyslogSocket::Connect(const std::string& path) {
    Close();
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return false;
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Close();
        return false;
    }
    m_path = path;
    return true;
}

void SyslogSocket::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

std::string SyslogLine(int priority, const std::string& ident, const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    char stamp[32] = "";
    if (::localtime_r(&now, &tm))
        std::strftime(stamp, sizeof stamp, "%b %e %H:%M:%S", &tm);
    return "<" + std::to_string(kFacilityUser | (priority & 7)) + ">" + stamp + " " + OneLine(ident) + "[" +
           std::to_string(::getpid()) + "]: " + OneLine(text);
}

} // namespace qv::systemlog
