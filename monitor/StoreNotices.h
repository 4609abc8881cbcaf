#pragma once
// What the monitor tells the operator of its stores, once a poll after the poll's steps: the
// settings store that cannot be read, the monitor's settings missing from it (as the poll found
// them in its own read scope), an event log that
// cannot take records (damaged or unwritable, or a full disk). The first poll of such a time shows
// the notice and sends one line to standard error and syslog; the first poll after it one line
// that it is over. Settings that cannot be read count as off meanwhile, and the records are kept
// by the event log; the poll and the watchdog reload go on throughout.
#include "platform/EventLog.h"
#include "settings/SettingsMemo.h"

#include <functional>
#include <optional>

namespace qv::monitor {

class StoreNotices {
public:
    // Inside the poll's read scope: whether the monitor's settings are there, for the next Poll.
    void NotePresence();
    // Looks at the stores once; notice shows the notice window with a text. Whether the settings
    // are there is told only when NotePresence found it out since the last Poll.
    void Poll(const std::function<void(const char*)>& notice);

private:
    void PollSettings(const std::function<void(const char*)>& notice);
    void PollEventLog(const std::function<void(const char*)>& notice);

    bool m_storeFailing = false;
    bool m_settingsMissing = false;
    SettingsMemo<LONG> m_presence; // whether the settings are there, while the store is the same
    std::optional<LONG> m_noted;   // by NotePresence since the last Poll
    EventLogHealth m_eventLog = EventLogHealth::Good; // Good, Full or Failing
};

} // namespace qv::monitor
