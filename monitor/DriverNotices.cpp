/*
 * Reports driver calls that newly fail, once per item until a poll finds none failing.
 */
#include "monitor/DriverNotices.h"

#include "monitor/MonitorIds.h"
#include "monitor/MonitorMessages.h"

namespace qv::monitor {

void DriverNotices::Poll(const std::vector<std::string>& failing,
                         const std::function<void(const char*)>& notice) {
    if (failing.empty()) {
        if (!m_told.empty())
            ReportDriverCallsWork();
        m_told.clear();
        return;
    }
    std::vector<std::string> fresh;
    // An item that recovers while another still fails stays in the set, so its next failure is not
    // reported.
    for (const std::string& item : failing)
        if (m_told.insert(item).second)
            fresh.push_back(item);
    if (fresh.empty())
        return;
    ReportDriverCallsFail(fresh);
    notice(kDriverNotice);
}

} // namespace qv::monitor
