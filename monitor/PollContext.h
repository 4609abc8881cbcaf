#pragma once
// What one poll of the monitor holds open from its first step to its last: the settings read
// scope (every setting read once, from one snapshot, or in a poll that began from the answers
// kept and met a commit before its first new read, each as of its first read: Registry.h), the board's poll
// on the monitoring driver (its calls answered from one reading, and the readings its steps share:
// PollReadings), the window's boxes (ShownBoxes and the display batch: the boxes change at the end, and only
// where they differ) and the event-log batch (the poll's records committed together at its end, one
// transaction for all). A modal box opened from the poll lets all four go while it is open, through
// WhileReleased, so the box holds back no other process's change, the window shows what the poll found and
// the records so far are in the log; the poll takes them again when it is closed (and its steps ask the
// driver anew).
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "monitor/PollReadings.h"
#include "monitor/ShownBoxes.h"
#include "platform/EventLog.h"
#include "platform/Registry.h"
#include "platform/window/DisplayBatch.h"

#include <functional>
#include <optional>

namespace qv::monitor {

class PollContext {
public:
    // driver: the handle whose board the poll's calls reach; readings: what the steps share of
    // them; shown: the boxes of the display's window. All outlive the context.
    PollContext(CQV_Ioctl& driver, PollReadings& readings, ShownBoxes& shown)
        : m_driver(driver), m_readings(readings), m_shown(shown) {}
    ~PollContext() { Close(); }
    PollContext(const PollContext&) = delete;
    PollContext& operator=(const PollContext&) = delete;

    // display: the dialog whose boxes the poll sets.
    void Open(HWND display);
    // The poll's records are committed here, then the boxes are set, then the board's poll and the
    // snapshot end.
    void Close();
    bool IsOpen() const { return m_open; }
    // Runs box with the four let go when the poll is open, and takes them again after it.
    int WhileReleased(const std::function<int()>& box);

private:
    CQV_Ioctl& m_driver;
    PollReadings& m_readings;
    ShownBoxes& m_shown;
    HWND m_display = 0;
    bool m_open = false;
    std::optional<qv::RegistryReadScope> m_settings;
    std::optional<qv::window::DisplayBatch> m_boxes;
    std::optional<qv::EventLogBatch> m_records;
};

} // namespace qv::monitor
