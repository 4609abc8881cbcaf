/*
 * Keeps one process-wide atomic flag, read from QV_QUIET_POLL on first use; later changes to the
 * variable go unnoticed, and only SetQuietPoll alters it.
 */
#include "platform/QuietPoll.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace qv {
namespace {

bool FromEnvironment() {
    const char* v = std::getenv("QV_QUIET_POLL");
    return !(v && std::strcmp(v, "0") == 0);
}

std::atomic<bool>& Switch() {
    static std::atomic<bool> on{FromEnvironment()};
    return on;
}

} // namespace

bool QuietPoll() {
    return Switch().load(std::memory_order_relaxed);
}

void SetQuietPoll(bool on) {
    Switch().store(on, std::memory_order_relaxed);
}

} // namespace qv
