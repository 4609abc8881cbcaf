#pragma once
// The driver's readings that more than one step of a poll shows: a channel's value (the display at
// step 6, the status record at step 17) and the mirror set (the mirror row at step 6, the mirror
// step 12 and its boxes). While a poll is open each is asked of the driver once and its answer,
// failure included, is shared by the later steps; the driver answers a poll's calls from one
// reading of the board anyway (CQV_Ioctl::BeginPoll), and nothing the poll does between the steps
// changes these readings. Begin forgets them all, so every poll asks again and sees every change
// made before it; outside a poll (before Begin, after End) every read goes to the driver.
#include "devices/common/ChannelTable.h"
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"

namespace qv::monitor {

class PollReadings {
public:
    PollReadings(CQV_Ioctl& driver, CQV_SmiIoctl& mirror) : m_driver(driver), m_mirror(mirror) {}

    void Begin();
    void End();

    // GetCurrentVolt for a voltage, GetCurrentTemp for a temperature (0 for other channels).
    int CurrentValue(int nChannel, int* pnValue);
    int ArrayStatus(int* pnStatus);
    int DiskStatus(int nDisk, int* pnKind, int* pnState);
    int ActiveDisk(int* pnDisk);

private:
    struct Kept {
        bool asked = false;
        int result = 0;
        int value = 0;
        int second = 0;
    };
    // The kept answer, or read() asked and kept while a poll is open.
    template <class Read> Kept& Ask(Kept& kept, Read read);

    CQV_Ioctl& m_driver;
    CQV_SmiIoctl& m_mirror;
    bool m_open = false;
    Kept m_values[kChannelCount];
    Kept m_array;
    Kept m_disks[2];
    Kept m_active;
};

} // namespace qv::monitor
