#include "monitor/remote/ExposureWarning.h"

#include "platform/SystemLog.h"

namespace qv::remote {

bool ExposureWarning::Started(bool filterOn, bool resetAllowed, const std::string& where) {
    if (filterOn || !resetAllowed) {
        m_told = false;
        return false;
    }
    if (m_told)
        return false;
    m_told = true;
    SystemLog(kLogWarning, "qvwatch",
              "remote service on " + where +
                  " with Filter off and Reset allowed: any station that reaches the port can shut down or "
                  "reboot this computer");
    return true;
}

} // namespace qv::remote
