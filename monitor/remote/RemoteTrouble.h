#pragma once
// The remote service's failures that the operator and syslog must hear of: each is written to
// syslog once when it begins, and again only after it has cleared and come back, so a failure
// retried every poll does not flood the log.
#include <string>

namespace qv::remote {

enum class Trouble {
    StartFailed,      // no such interface on this machine, no thread
    BindFailed,       // the socket could not be made or bound (the port is taken ...)
    ReceiveFailed,    // the socket failed while receiving; the service is restarted
    RequestLogFailed, // REQUEST.LOG could not be written
};

class RemoteTrouble {
public:
    // The failure happened (again); true when it begins now, after syslog was told of it.
    bool Report(Trouble trouble, const std::string& detail);
    void Clear(Trouble trouble);
    bool Active(Trouble trouble) const { return m_active[Index(trouble)]; }

private:
    static int Index(Trouble trouble) { return static_cast<int>(trouble); }
    bool m_active[4] = {};
};

} // namespace qv::remote
