/*
 * Keeps one flag per kind of failure, so Report writes to syslog only on the change from clear to
 * active, and Clear rearms it.
 */
#include "monitor/remote/RemoteTrouble.h"

#include <syslog.h>

namespace qv::remote {

bool RemoteTrouble::Report(Trouble trouble, const std::string& detail) {
    bool& active = m_active[Index(trouble)];
    if (active)
        return false;
    active = true;
    ::syslog(LOG_USER | LOG_ERR, "remote service: %s", detail.c_str());
    return true;
}

void RemoteTrouble::Clear(Trouble trouble) {
    m_active[Index(trouble)] = false;
}

} // namespace qv::remote
