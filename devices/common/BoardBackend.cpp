#include "BoardBackend.h"

#include <mutex>

namespace qv::dev {
namespace {

std::mutex g_mutex;
// Never freed: threads of the process may still make driver calls while it exits.
BoardBackend* g_backend = nullptr;

BoardBackend& TakeBackend() {
    std::lock_guard lock(g_mutex);
    if (!g_backend)
        g_backend = ChooseBackend().release();
    return *g_backend;
}

} // namespace

BoardBackend& ProcessBackend() {
    static BoardBackend& backend = TakeBackend();
    return backend;
}

bool OnRealHardware() {
    return ProcessBackend().DrivesHardware();
}

bool UseBackend(std::unique_ptr<BoardBackend> backend) {
    std::lock_guard lock(g_mutex);
    if (g_backend || !backend)
        return false;
    g_backend = backend.release();
    return true;
}

} // namespace qv::dev
