#include "monitor/PollContext.h"

namespace qv::monitor {

void PollContext::Open(HWND display) {
    if (m_open)
        return;
    m_open = true;
    m_display = display;
    m_records.emplace();
    m_settings.emplace();
    m_driver.BeginPoll(); // a driver that is not open has no board to group
    m_readings.Begin();
    m_boxes.emplace(m_display);
    m_shown.Hold();
}

void PollContext::Close() {
    if (!m_open)
        return;
    m_open = false;
    m_records.reset();
    m_shown.Release();
    m_boxes.reset();
    m_readings.End();
    m_driver.EndPoll();
    m_settings.reset();
}

int PollContext::WhileReleased(const std::function<int()>& box) {
    if (!m_open)
        return box();
    Close();
    const int result = box();
    Open(m_display);
    return result;
}

} // namespace qv::monitor
