/*
 * Binds a handle to the board located when it was attached, and finds that board again by name on
 * each later call.
 */
#include "DeviceLine.h"

#include "BoardBackend.h"

#include <mutex>

namespace qv::dev {
namespace {

std::mutex g_lastMutex;
std::string g_lastOpened; // guarded by g_lastMutex: any thread may open a driver

} // namespace

std::string LastOpenedBoard() {
    std::lock_guard<std::mutex> lock(g_lastMutex);
    return g_lastOpened;
}

BoardInterface* DeviceLine::Attach() {
    // Cleared first, so a failed reopen leaves Board returning null until MarkOpen.
    m_open = false;
    BoardBackend& backend = ProcessBackend();
    m_where = backend.Locate();
    {
        std::lock_guard<std::mutex> lock(g_lastMutex);
        g_lastOpened = m_where;
    }
    return backend.ForThread(m_where);
}

BoardInterface* DeviceLine::Board() const {
    return m_open ? ProcessBackend().ForThread(m_where) : nullptr;
}

} // namespace qv::dev
