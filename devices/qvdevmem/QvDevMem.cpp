#include "QvDevMem.h"

#include "devices/common/BoardInterface.h"
#include "devices/common/DeviceLine.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

} // namespace

// Each call reaches the board on its own: the library has no handle.
int QVDevWordRead(int nWord, DWORD* pdwValue) {
    qv::dev::DeviceLine line;
    qv::dev::BoardInterface* d = line.Attach();
    std::uint32_t v = 0;
    if (!pdwValue || !d || !d->DevWordRead(nWord, v))
        return kFailed;
    *pdwValue = v;
    return kDone;
}

int QVDevWordWrite(int nWord, DWORD dwValue) {
    qv::dev::DeviceLine line;
    qv::dev::BoardInterface* d = line.Attach();
    return d && d->DevWordWrite(nWord, dwValue) ? kDone : kFailed;
}
