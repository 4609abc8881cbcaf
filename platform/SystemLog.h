#pragma once
// Messages to the machine's system log (syslog), for what the operator and the administrator must
// learn even when nobody looks at the screen: a settings store that cannot be read, an event log
// that cannot be written. Sent as syslog(3) would send them, to /dev/log, or to the socket that
// QV_SYSLOG_SOCKET names (so tests can read them). Without a listener a message is lost, as with
// syslog(3); the call never blocks and never fails.
#include <string>

namespace qv {

// Priorities as syslog.h numbers them.
inline constexpr int kLogError = 3;
inline constexpr int kLogWarning = 4;
inline constexpr int kLogNotice = 5;
inline constexpr int kLogInfo = 6;

// Sends one message, facility user, as "ident[pid]: text"; control characters in text are escaped
// so that one message stays one line.
void SystemLog(int priority, const std::string& ident, const std::string& text);

// The socket the messages go to: QV_SYSLOG_SOCKET when set, else /dev/log.
std::string SystemLogSocket();

} // namespace qv
