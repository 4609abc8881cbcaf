#pragma once
// Poll step 12, the mirror set of the two disks: the driver's mirror error indication switched off
// at the first good poll and on (once) for a set that is not good, and for such a set the error
// step of channel 13 whether or not the channel is monitored (the event engine honours its flag).
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "monitor/ChannelEvents.h"
#include "monitor/PollReadings.h"
#include "monitor/PollView.h"

namespace qv::monitor {

class MirrorCheck {
public:
    // readings: the mirror driver's, shared with the mirror boxes within a poll.
    MirrorCheck(CQV_Ioctl& driver, PollReadings& readings, ChannelEvents& events, PollView& view)
        : m_driver(driver), m_readings(readings), m_events(events), m_view(view) {}

    // With the mirror driver open; true when the set's actions called for the buzzer.
    bool Poll();
    // The driver's indication on, once while it is on (a set seen not good).
    void IndicateError();
    // Off, when it was on (a good set, the operator's Reset).
    void ClearError();
    bool ErrorIndicated() const { return m_bIdeErrSet != 0; }

private:
    CQV_Ioctl& m_driver;
    PollReadings& m_readings;
    ChannelEvents& m_events;
    PollView& m_view;
    int m_bIdeErrSet = 0;
};

} // namespace qv::monitor
