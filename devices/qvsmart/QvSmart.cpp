/*
 * Gives out integer handles for disks and runs SMART calls on them. OpenSMART stores a disk number
 * and an opened line in a shared map under a new handle; later calls look the handle up through
 * OnDisk, which passes both to a lambda that makes the board call. The mutex guards the map and
 * the handle counter, not the device calls, so a slow disk does not hold up calls on other
 * handles. CloseSMART removes the entry.
 */
#include "QvSmart.h"

#include "devices/common/DriverCall.h"
#include "devices/common/SmartConversion.h"

#include <climits>
#include <map>
#include <mutex>

namespace {

using qv::dev::BoardInterface;
using qv::dev::Call;
using qv::dev::DeviceLine;
using qv::dev::ReadInto;
using qv::dev::ReadSector;
using qv::dev::Run;
using qv::dev::Sector;

struct OpenDisk {
    int disk = 0;
    DeviceLine line;
};

std::mutex g_mutex;
std::map<int, OpenDisk> g_open;
int g_nextHandle = 1;

// Copies the entry out under the lock; a reference into the map would dangle if another thread
// closed the handle meanwhile.
bool Find(int handle, OpenDisk& out) {
    std::lock_guard lock(g_mutex);
    auto it = g_open.find(handle);
    if (it == g_open.end())
        return false;
    out = it->second;
    return true;
}

// use(line, disk) -> 0 or 1 on the handle's disk; 0 when the handle is not open.
template <class F> int OnDisk(int handle, F&& use) {
    OpenDisk d;
    return Find(handle, d) ? use(d.line, d.disk) : 0;
}

} // namespace

int OpenSMART(int nDisk) {
    OpenDisk d;
    d.disk = nDisk;
    BoardInterface* board = d.line.Attach();
    if (!board || !board->OpenSmart(nDisk))
        return -1;
    d.line.MarkOpen();
    std::lock_guard lock(g_mutex);
    // Matters after the counter has wrapped: handles still open are skipped, so if 1 and 2 are in
    // use the next one is 3. Wrapping to 1 keeps handles positive, apart from the -1 that reports
    // failure.
    while (g_open.count(g_nextHandle))
        g_nextHandle = g_nextHandle == INT_MAX ? 1 : g_nextHandle + 1;
    const int handle = g_nextHandle;
    // Moving on even past a handle that is soon closed delays its reuse: open gives 1, close it,
    // and the next open gives 2.
    g_nextHandle = g_nextHandle == INT_MAX ? 1 : g_nextHandle + 1;
    g_open.emplace(handle, d);
    return handle;
}

int EnableSMART(int hSmart) {
    return OnDisk(hSmart, [](const DeviceLine& line, int disk) {
        return Run(line, [&](BoardInterface& b) { return b.EnableSmart(Call::EnableSMART, disk); });
    });
}

int GetSMARTStatus(int hSmart, int* pnStatus) {
    return OnDisk(hSmart, [&](const DeviceLine& line, int disk) {
        return ReadInto(
            line, [&](BoardInterface& b, int& v) { return b.SmartStatus(Call::GetSMARTStatus, disk, v); },
            pnStatus);
    });
}

int ReadSMARTAttribute(int hSmart, QV_SMART_ATTRIBUTE_TABLE* pTable) {
    return OnDisk(hSmart, [&](const DeviceLine& line, int disk) {
        return ReadSector(line, pTable, qv::dev::AttributeTableOf, [&](BoardInterface& b, Sector& s) {
            return b.SmartDataSector(Call::ReadSMARTAttribute, disk, s);
        });
    });
}

int ReadSMARTAttributeThresholds(int hSmart, QV_SMART_THRESHOLD_TABLE* pTable) {
    return OnDisk(hSmart, [&](const DeviceLine& line, int disk) {
        return ReadSector(line, pTable, qv::dev::ThresholdTableOf, [&](BoardInterface& b, Sector& s) {
            return b.SmartThresholdSector(Call::ReadSMARTAttributeThresholds, disk, s);
        });
    });
}

int GetIdentifyDevice(int hSmart, QV_IDENTIFY_DEVICE* pRecord) {
    return OnDisk(hSmart, [&](const DeviceLine& line, int disk) {
        return ReadSector(line, pRecord, qv::dev::IdentifyOf, [&](BoardInterface& b, Sector& s) {
            return b.IdentifySector(Call::GetIdentifyDevice, disk, s);
        });
    });
}

int GetSMARTVersion(int hSmart, QV_SMART_VERSION* pVersion) {
    // Needed here because ReadInto only sees the addresses of the locals below and cannot notice a
    // null record.
    if (!pVersion)
        return 0;
    // The record's fields are bytes while the board delivers ints, so the values pass through
    // locals; on failure the record is not touched.
    int version = 0, revision = 0;
    const int done = OnDisk(hSmart, [&](const DeviceLine& line, int disk) {
        return ReadInto(
            line,
            [&](BoardInterface& b, int& v, int& r) {
                return b.SmartVersion(Call::GetSMARTVersion, disk, v, r);
            },
            &version, &revision);
    });
    if (!done)
        return 0;
    pVersion->bVersion = static_cast<BYTE>(version);
    pVersion->bRevision = static_cast<BYTE>(revision);
    return 1;
}

int CloseSMART(int hSmart) {
    // A handle that is not open and a close the board refuses both return 0; in the second case
    // the entry stays in the map and the handle remains valid.
    if (!OnDisk(hSmart, [](const DeviceLine& line, int) {
            return Run(line, [](BoardInterface& b) { return b.CloseSmart(); });
        }))
        return 0;
    std::lock_guard lock(g_mutex);
    g_open.erase(hSmart);
    return 1;
}
