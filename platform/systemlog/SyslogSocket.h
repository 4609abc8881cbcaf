#pragma once
// The classic syslog path: one datagram socket of the process, kept connected to the syslog
// socket between messages, and connected anew when that socket changes or went away.
#include <chrono>
#include <mutex>
#include <string>

namespace qv::systemlog {

class SyslogSocket {
public:
    static SyslogSocket& Instance();

    // Sends one datagram to the socket at path without blocking; false when it did not go.
    bool Send(const std::string& path, const std::string& line);

private:
    bool Connect(const std::string& path);
    void Close();

    std::mutex m_mutex;
    int m_fd = -1;
    std::string m_path; // what m_fd is connected to
    std::string m_failedPath;
    std::chrono::steady_clock::time_point m_failedAt;
};

// The classic line: "<priority>timestamp ident[pid]: text", text in one line.
std::string SyslogLine(int priority, const std::string& ident, const std::string& text);

} // namespace qv::systemlog
