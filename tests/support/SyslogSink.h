#pragma once
// A stand-in for the machine's syslog during a test: a datagram socket in the state folder that
// QV_SYSLOG_SOCKET points at (for this process and the programs it starts), and the messages
// that reached it.
#include <string>
#include <vector>

namespace qv::test {

class SyslogSink {
public:
    explicit SyslogSink(const std::string& folder);
    ~SyslogSink();
    SyslogSink(const SyslogSink&) = delete;
    SyslogSink& operator=(const SyslogSink&) = delete;

    // Every message received so far, oldest first.
    const std::vector<std::string>& Messages();
    // The messages that hold text, waiting up to timeoutMs for the first one.
    std::vector<std::string> WaitFor(const std::string& text, int timeoutMs);

private:
    std::string m_path;
    int m_fd = -1;
    std::vector<std::string> m_messages;
};

} // namespace qv::test
