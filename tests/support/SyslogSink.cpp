/*
 * Binds a datagram socket in a given folder, points QV_SYSLOG_SOCKET at it and collects what
 * arrives. Messages drains the socket without blocking into a list that keeps growing, and WaitFor
 * searches that whole list again after each wakeup until a match or the deadline. The destructor
 * clears the variable and removes the socket file.
 */
#include "tests/support/SyslogSink.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv::test {

SyslogSink::SyslogSink(const std::string& folder) : m_path(folder + "/syslog.sock") {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied, so the zeroed structure keeps its terminating null.
    std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
    m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ::unlink(m_path.c_str());
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        // From here on -1 means there is no socket: Messages reads nothing and WaitFor returns at
        // once instead of waiting out its time.
        m_fd = -1;
    }
    ::setenv("QV_SYSLOG_SOCKET", m_path.c_str(), 1);
}

SyslogSink::~SyslogSink() {
    ::unsetenv("QV_SYSLOG_SOCKET");
    if (m_fd >= 0)
        ::close(m_fd);
    ::unlink(m_path.c_str());
}

const std::vector<std::string>& SyslogSink::Messages() {
    char buffer[8192];
    // MSG_DONTWAIT makes recv fail once the queue is empty, which ends the loop. Each datagram
    // becomes one entry.
    for (ssize_t n; m_fd >= 0 && (n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
        m_messages.emplace_back(buffer, static_cast<size_t>(n));
    return m_messages;
}

std::vector<std::string> SyslogSink::WaitFor(const std::string& text, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::vector<std::string> found;
        for (const std::string& message : Messages()) {
            if (message.find(text) != std::string::npos)
                found.push_back(message);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        // The time is checked after the search, so even a timeout of 0 gets one look at the
        // messages.
        if (!found.empty() || left <= 0 || m_fd < 0)
            return found;
        // Any datagram ends the poll, matching or not, so the loop searches again and waits only
        // for the time left.
        pollfd p{m_fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
}

} // namespace qv::test
