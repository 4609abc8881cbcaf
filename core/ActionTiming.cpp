/*
 * Keeps one process-wide set of delays; each scope saves the set it replaces, so nested scopes
 * must end in reverse order.
 */
#include "core/ActionTiming.h"

namespace qv {
namespace {
ActionTiming g_timing;
} // namespace

const ActionTiming& CurrentActionTiming() {
    return g_timing;
}

ScopedActionTiming::ScopedActionTiming(const ActionTiming& timing) : m_previous(g_timing) {
    g_timing = timing;
}

ScopedActionTiming::~ScopedActionTiming() {
    g_timing = m_previous;
}

} // namespace qv
