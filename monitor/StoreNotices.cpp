#include "monitor/StoreNotices.h"

#include "monitor/MonitorIds.h"
#include "monitor/MonitorMessages.h"
#include "platform/Registry.h"
#include "settings/StoreHealth.h"

namespace qv::monitor {

void StoreNotices::Poll(const std::function<void(const char*)>& notice) {
    PollSettings(notice);
    PollEventLog(notice);
}

// The settings' key is looked up in a snapshot of its own, which, like the poll's, is answered
// from what it read before while no other connection committed; so is the count of its keys.
void StoreNotices::PollSettings(const std::function<void(const char*)>& notice) {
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
    LONG presence = ERROR_SUCCESS;
    {
        const RegistryReadScope snapshot;
        presence = m_presence.Get([] { return SettingsPresence(); });
    }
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
