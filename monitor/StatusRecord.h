#pragma once
// The status record the remote service serves (ECOM_DATA): reset when monitoring starts, filled
// during the poll (the error words' states at step 11, error and enable bits at step 14, values,
// inputs and outputs at step 17) and handed to the service at the poll's end. Each group is read
// only when "NETRAS" allows stations to see it (else its state is 3 and its value untouched).
// Plain: the monitoring driver and the settings store are all it uses.
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "monitor/MetricsSnapshot.h"
#include "monitor/PollReadings.h"
#include "monitor/remote/NetRasSettings.h"
#include "monitor/remote/service/EcomData.h"
#include "settings/SettingsMemo.h"

#include <array>

namespace qv::monitor {

class StatusRecord {
public:
    // readings: the channels' values, shared with the display within a poll.
    StatusRecord(CQV_Ioctl& driver, PollReadings& readings) : m_driver(driver), m_readings(readings) {}

    const ECOM_DATA& Data() const { return m_data; }

    void Reset();
    // Step 11: the error words can be read by stations exactly while "NETRAS" "Err" is on.
    void SetErrorWordStates();
    // A channel's ERR bit (channels with a status bit only).
    void SetErrorBit(int nChannel, int nOn);
    // Every channel's ERRM bit from its monitoring flag in the settings (channels without a bit
    // have none).
    void SetEnableBits();
    // Step 17: the values of the monitored channels and the inputs and outputs; each reading is
    // also noted in the poll's snapshot.
    void ReadValues(const int (&enabled)[kChannelCount], MetricsSnapshot& snapshot);

private:
    void ReadValue(int nChannel, const int (&enabled)[kChannelCount], const qv::remote::NetRasFlags& gates,
                   MetricsSnapshot& snapshot);
    void ReadIo(const qv::remote::NetRasFlags& gates, MetricsSnapshot& snapshot);
    // The gates of "NETRAS" and each channel's monitoring flag, read again when the settings changed.
    const qv::remote::NetRasFlags& Gates();

    CQV_Ioctl& m_driver;
    PollReadings& m_readings;
    ECOM_DATA m_data{};
    qv::SettingsMemo<qv::remote::NetRasFlags> m_gates;
    qv::SettingsMemo<std::array<int, kChannelCount>> m_enableBits;
};

} // namespace qv::monitor
