/*
 * A mutex-guarded set, kept for the life of the process, decides whether a text is new.
 */
#include "Report.h"

#include "platform/SystemLog.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace qv::hw {

bool ReportOnce(const std::string& text) {
    static std::mutex mutex;
    static std::set<std::string> told;
    // Held through both writes, so messages from two threads do not mix.
    const std::lock_guard lock(mutex);
    if (!told.insert(text).second)
        return false;
    std::fprintf(stderr, "qv3820 board: %s\n", text.c_str());
    std::fflush(stderr);
    SystemLog(kLogError, ProgramName(), "qv3820 board: " + text);
    return true;
}

} // namespace qv::hw
