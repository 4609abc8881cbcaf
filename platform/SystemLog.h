#pragma once
// Messages to the machine's system log, for what the operator and the administrator must learn
// even when nobody looks at the screen: a settings store that cannot be read, an event log that
// cannot be written, the event-log records themselves. Every message of every library of the
// system goes through here, so there is one place that decides where it goes:
//   - QV_SYSLOG_SOCKET set (tests): a classic syslog line to that socket;
//   - else the system journal where it runs (its socket exists), with the message's fields, so a
//     plant can filter on them (journalctl -t qvwatch QV_CHANNEL=+12V);
//   - else a classic syslog line to /dev/log.
// Without a listener a message is lost, as with syslog(3); the call never blocks and never fails.
// The syslog socket is kept open between messages.
#include <string>
#include <vector>

namespace qv {

// Priorities as syslog.h numbers them.
inline constexpr int kLogError = 3;
inline constexpr int kLogWarning = 4;
inline constexpr int kLogNotice = 5;
inline constexpr int kLogInfo = 6;

// A field of a journal record beside the message: a name of capitals, digits and '_' (not
// beginning with '_'), and any value.
struct LogField {
    std::string name;
    std::string value;
};

// Sends one message, facility user. In syslog it is "ident[pid]: text", control characters in text
// escaped so that one message stays one line; in the journal ident is its SYSLOG_IDENTIFIER, the
// text its MESSAGE (as it is), the priority its PRIORITY, and fields go with it (not in syslog);
// a field SYSLOG_IDENTIFIER stands for ident there.
void SystemLog(int priority, const std::string& ident, const std::string& text,
               const std::vector<LogField>& fields = {});

// The program's own name (qvwatch, qvconfig ...): the identity of messages that are not records.
std::string ProgramName();

// The socket the syslog lines go to: QV_SYSLOG_SOCKET when set, else /dev/log.
std::string SystemLogSocket();

} // namespace qv
