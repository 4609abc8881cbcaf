#include "monitor/remote/RemoteTrouble.h"

#include "platform/SystemLog.h"

namespace qv::remote {

bool RemoteTrouble::Report(Trouble trouble, const std::string& detail) {
    bool& active = m_active[Index(trouble)];
    if (active)
        return false;
    active = true;
    SystemLog(kLogError, ProgramName(), "remote service: " + detail);
    return true;
}

void RemoteTrouble::Clear(Trouble trouble) {
    m_active[Index(trouble)] = false;
}

} // namespace qv::remote
