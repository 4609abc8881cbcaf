/*
 * Keeps one limit for the process in an atomic and an optional one per thread, which wins once it
 * is set.
 */
#include "platform/StoreWait.h"

#include <atomic>
#include <optional>

namespace qv {
namespace {

// Relaxed order is enough, since no other data is published through this number.
std::atomic<long long> g_processMs{kWindowStoreWait.count()};
thread_local std::optional<std::chrono::milliseconds> t_thread;

// A negative limit becomes 0, for both setters.
std::chrono::milliseconds NotNegative(std::chrono::milliseconds limit) {
    return limit.count() < 0 ? std::chrono::milliseconds(0) : limit;
}

} // namespace

void SetStoreWaitLimit(std::chrono::milliseconds limit) {
    g_processMs.store(NotNegative(limit).count(), std::memory_order_relaxed);
}

void SetThreadStoreWaitLimit(std::chrono::milliseconds limit) {
    t_thread = NotNegative(limit);
}

std::chrono::milliseconds StoreWaitLimit() {
    return t_thread ? *t_thread : std::chrono::milliseconds(g_processMs.load(std::memory_order_relaxed));
}

} // namespace qv
