#include "monitor/StoreNotices.h"

#include "monitor/MonitorIds.h"
#include "monitor/MonitorMessages.h"
#include "settings/StoreHealth.h"

#include <utility>

namespace qv::monitor {

// The settings' key is looked up in the poll's snapshot, which is answered from what it read
// before while no other connection committed; so is the count of its keys. A read of it that
// fails is noted and so taken by the Poll after it, which then leaves the presence unknown.
void StoreNotices::NotePresence() {
    m_noted = m_presence.Get([] { return SettingsPresence(); });
}

void StoreNotices::Poll(const std::function<void(const char*)>& notice) {
    PollSettings(notice);
    PollEventLog(notice);
}

void StoreNotices::PollSettings(const std::function<void(const char*)>& notice) {
    const std::optional<LONG> noted = std::exchange(m_noted, std::nullopt);
    StoreProblem problem;
    if (TakeStoreFailure(&problem) != ERROR_SUCCESS) {
        if (!m_storeFailing) {
            m_storeFailing = true;
            ReportStoreProblem(problem);
            notice(kStoreNotice);
        }
        return; // whether the settings are there is not known
    }
    if (m_storeFailing) {
        m_storeFailing = false;
        ReportStoreRecovered();
    }
    if (!noted)
        return;
    const LONG presence = *noted;
    if (presence == ERROR_FILE_NOT_FOUND && !m_settingsMissing) {
        m_settingsMissing = true;
        ReportSettingsMissing();
        notice(kSettingsMissingNotice);
    } else if (presence == ERROR_SUCCESS && m_settingsMissing) {
        m_settingsMissing = false;
        ReportSettingsBack();
    }
}

void StoreNotices::PollEventLog(const std::function<void(const char*)>& notice) {
    const EventLogHealth health = TakeEventLogHealth();
    if (health == EventLogHealth::Unknown || health == m_eventLog)
        return;
    m_eventLog = health;
    if (health == EventLogHealth::Good) {
        ReportEventLogRecovered();
    } else {
        ReportEventLogProblem(health == EventLogHealth::Full);
        notice(health == EventLogHealth::Full ? kEventLogFullNotice : kEventLogNotice);
    }
}

} // namespace qv::monitor
