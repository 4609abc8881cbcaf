#pragma once
// The one warning of the remote service's exposure: the protocol has no authentication, so a
// service started with "Filter" off and "Reset" allowed lets any station that reaches its port
// shut down or reboot the machine. Syslog is told once when the service starts so; not again at
// the restarts of a service that keeps those settings, again after it was stopped or started
// without them.
#include <string>

namespace qv::remote {

class ExposureWarning {
public:
    // The service has just started on where ("127.0.0.1 port 8001"); true when it told syslog.
    bool Started(bool filterOn, bool resetAllowed, const std::string& where);
    // The operator switched the service off.
    void Stopped() { m_told = false; }

private:
    bool m_told = false;
};

} // namespace qv::remote
