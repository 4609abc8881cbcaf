#include "QvDevMem.h"

#include "devices/sim/BoardDriver.h"
#include "devices/sim/DeviceLine.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

} // namespace

int QVDevWordRead(int nWord, DWORD* pdwValue) {
    qv::sim::DeviceLine line;
    qv::sim::BoardDriver* d = line.Attach();
    std::uint32_t v = 0;
    if (!pdwValue || !d || !d->DevWordRead(nWord, v))
        return kFailed;
    *pdwValue = v;
    return kDone;
}

int QVDevWordWrite(int nWord, DWORD dwValue) {
    qv::sim::DeviceLine line;
    qv::sim::BoardDriver* d = line.Attach();
    return d && d->DevWordWrite(nWord, dwValue) ? kDone : kFailed;
}
