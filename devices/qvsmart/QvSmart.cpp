#include "QvSmart.h"

#include "devices/sim/BoardDriver.h"
#include "devices/sim/DeviceLine.h"

#include <climits>
#include <map>
#include <mutex>

namespace {

using qv::sim::BoardDriver;
using qv::sim::Call;
using qv::sim::DeviceLine;

struct OpenDisk {
    int disk = 0;
    DeviceLine line;
};

std::mutex g_mutex;
std::map<int, OpenDisk> g_open;
int g_nextHandle = 1;

bool Find(int handle, OpenDisk& out) {
    std::lock_guard lock(g_mutex);
    auto it = g_open.find(handle);
    if (it == g_open.end())
        return false;
    out = it->second;
    return true;
}

// 1 when the handle is open and the call worked on its disk.
template <class F> int Run(int handle, F&& call) {
    OpenDisk d;
    if (!Find(handle, d))
        return 0;
    BoardDriver* driver = d.line.Driver();
    return driver && call(*driver, d.disk) ? 1 : 0;
}

template <class T, class F> int ReadInto(int handle, T* out, F&& call) {
    T v{};
    if (!out || !Run(handle, [&](BoardDriver& d, int disk) { return call(d, disk, v); }))
        return 0;
    *out = v;
    return 1;
}

} // namespace

int OpenSMART(int nDisk) {
    OpenDisk d;
    d.disk = nDisk;
    BoardDriver* driver = d.line.Attach();
    if (!driver || !driver->OpenSmart(nDisk))
        return -1;
    d.line.MarkOpen();
    std::lock_guard lock(g_mutex);
    while (g_open.count(g_nextHandle))
        g_nextHandle = g_nextHandle == INT_MAX ? 1 : g_nextHandle + 1;
    const int handle = g_nextHandle;
    g_nextHandle = g_nextHandle == INT_MAX ? 1 : g_nextHandle + 1;
    g_open.emplace(handle, d);
    return handle;
}

int EnableSMART(int hSmart) {
    return Run(hSmart, [](BoardDriver& d, int disk) { return d.EnableSmart(Call::EnableSMART, disk); });
}

int GetSMARTStatus(int hSmart, int* pnStatus) {
    return ReadInto(hSmart, pnStatus, [](BoardDriver& d, int disk, int& v) {
        return d.SmartStatus(Call::GetSMARTStatus, disk, v);
    });
}

int ReadSMARTAttribute(int hSmart, QV_SMART_ATTRIBUTE_TABLE* pTable) {
    return ReadInto(hSmart, pTable, [](BoardDriver& d, int disk, QV_SMART_ATTRIBUTE_TABLE& t) {
        return d.SmartAttributes(Call::ReadSMARTAttribute, disk, t);
    });
}

int ReadSMARTAttributeThresholds(int hSmart, QV_SMART_THRESHOLD_TABLE* pTable) {
    return ReadInto(hSmart, pTable, [](BoardDriver& d, int disk, QV_SMART_THRESHOLD_TABLE& t) {
        return d.SmartThresholds(Call::ReadSMARTAttributeThresholds, disk, t);
    });
}

int GetIdentifyDevice(int hSmart, QV_IDENTIFY_DEVICE* pRecord) {
    return ReadInto(hSmart, pRecord, [](BoardDriver& d, int disk, QV_IDENTIFY_DEVICE& r) {
        return d.Identify(Call::GetIdentifyDevice, disk, r);
    });
}

int GetSMARTVersion(int hSmart, QV_SMART_VERSION* pVersion) {
    return ReadInto(hSmart, pVersion, [](BoardDriver& d, int disk, QV_SMART_VERSION& v) {
        return d.SmartVersion(Call::GetSMARTVersion, disk, v);
    });
}

int CloseSMART(int hSmart) {
    if (!Run(hSmart, [](BoardDriver& d, int) { return d.CloseSmart(); }))
        return 0;
    std::lock_guard lock(g_mutex);
    g_open.erase(hSmart);
    return 1;
}
