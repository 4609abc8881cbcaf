#pragma once
// Poll step 14: the driver's event of every monitored channel. A failure latches the channel until
// Reset and begins the error period; a failing channel gets its error record once per error
// period, the event engine's actions and its ERR bit in the status record. The mirror and SMART
// steps use the same error step (Fail).
#include "core/CQV_Event.h"
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "monitor/MetricsSnapshot.h"
#include "monitor/PollView.h"
#include "monitor/StatusRecord.h"

namespace qv::monitor {

// Per channel: monitored this poll (its flag), and failed since start or the last Reset.
struct ChannelStates {
    int (&enabled)[kChannelCount];
    int (&latched)[kChannelCount];
};

class ChannelEvents {
public:
    ChannelEvents(CQV_Ioctl& driver, CQV_Event& engine, StatusRecord& record, PollView& view)
        : m_driver(driver), m_engine(engine), m_record(record), m_view(view) {}

    // Every channel; true when a failing channel's actions called for the buzzer.
    bool Poll(ChannelStates channels, MetricsSnapshot& snapshot);
    // A failing channel's error step: the error record (when recordKey is given: its "Event" and
    // flag must both be on), the engine's actions, the ERR bit. True when it called for the buzzer.
    bool Fail(int nChannel, const char* recordKey);

private:
    void RecordError(int nChannel, const char* key);

    CQV_Ioctl& m_driver;
    CQV_Event& m_engine;
    StatusRecord& m_record;
    PollView& m_view;
};

} // namespace qv::monitor
