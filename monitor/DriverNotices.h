#pragma once
// What the monitor tells the operator of driver calls that fail at a poll, once a poll after its
// steps: a monitored channel whose event cannot be read (its input, chip or line cannot be
// reached) and a watchdog that cannot be reloaded (a device that refuses to be armed). The
// window shows such an item as it was and the remote words say "driver call failed"; so the
// first poll that finds an item failing shows the notice and sends one line to standard error
// and syslog naming it, and the first poll that finds none failing one line that it is over.
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qv::monitor {

class DriverNotices {
public:
    // failing: what failed at this poll; notice shows the notice window with a text.
    void Poll(const std::vector<std::string>& failing, const std::function<void(const char*)>& notice);

private:
    std::set<std::string> m_told; // since the last poll at which nothing failed
};

} // namespace qv::monitor
