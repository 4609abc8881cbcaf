#pragma once
// A lock that one process of the whole machine holds: an exclusive flock on a file at a fixed
// place, whatever the user or the state folder. The monitor takes it on real hardware, where a
// second monitor would fight the first over the watchdog and the outputs. It goes with the
// process (also when it crashes); programs started from it do not inherit it.
//
// The folder is QV_RUN_DIR, else /run/qv3820, which the package makes at boot (tmpfiles.d) owned
// by root and the group qv3820; a folder that is missing is made when this process may. The lock
// file is readable and writable by the group only, so a user outside it cannot hold the lock
// either: the monitor refuses to start for that user instead of starting a second one.
#include <string>

namespace qv {

// QV_RUN_DIR, else /run/qv3820.
std::string MachineLockFolder();

class InstanceLock {
public:
    enum class Result {
        Taken,   // this process holds it now
        Held,    // another process holds it
        NotMade, // it cannot be made or opened: problem says why
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes folder/name; problem is one line for the operator when the result is NotMade.
    Result Take(const std::string& folder, const std::string& name, std::string& problem);

private:
    int m_fd = -1;
};

} // namespace qv
