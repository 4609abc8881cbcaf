/*
 * Sends each message to one place, the journal or a syslog socket, and reads the environment
 * afresh every time.
 */
#include "platform/SystemLog.h"

#include "platform/systemlog/Journal.h"
#include "platform/systemlog/SyslogSocket.h"

#include <cerrno>
#include <cstdlib>

namespace qv {

std::string SystemLogSocket() {
    const char* path = std::getenv("QV_SYSLOG_SOCKET");
    return path && *path ? path : "/dev/log";
}

std::string ProgramName() {
    return program_invocation_short_name;
}

void SystemLog(int priority, const std::string& ident, const std::string& text,
               const std::vector<LogField>& fields) {
    const char* socket = std::getenv("QV_SYSLOG_SOCKET");
    const bool toSyslogSocket = socket && *socket;
    // The order matters: a socket named by the variable rules out the journal, and a false result
    // from SendToJournal falls through to the syslog line.
    if (!toSyslogSocket && systemlog::JournalPresent() &&
        systemlog::SendToJournal(priority, ident, text, fields))
        return;
    systemlog::SyslogSocket::Instance().Send(SystemLogSocket(), systemlog::SyslogLine(priority, ident, text));
}

} // namespace qv
