/*
 * Hands each check to the worker and waits a limited time for the result. A failure that comes
 * after the wait is kept in m_lateFailure, under the mutex, until a later Append collects it.
 */
#include "monitor/SmartLogWriter.h"

#include <utility>

namespace qv::monitor {

SmartLogWriter::SmartLogWriter(AppendFunction append) : m_append(std::move(append)) {}

SmartLogResult SmartLogWriter::Append(SmartLogCheck check, std::chrono::milliseconds wait) {
    if (m_worker.Waiting() >= kMaxWaiting)
        return SmartLogResult::NotOpened;
    const std::optional<SmartLogResult> result =
        m_worker.Call<SmartLogResult>([this, check = std::move(check)] { return m_append(check); }, wait,
                                      [this](SmartLogResult late) {
                                          if (late != SmartLogResult::Written) {
                                              const std::lock_guard lock(m_mutex);
                                              m_lateFailure = late;
                                          }
                                      });
    // An earlier check that failed after its wait, also one that ended during this wait.
    std::optional<SmartLogResult> earlier;
    {
        const std::lock_guard lock(m_mutex);
        // The swap empties the stored failure, so it is handed out once.
        earlier.swap(m_lateFailure);
    }
    // This check's own failure goes first; no result means it is still under way and counts as
    // written.
    if (result && *result != SmartLogResult::Written)
        return *result;
    return earlier.value_or(SmartLogResult::Written);
}

} // namespace qv::monitor
