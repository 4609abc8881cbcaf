#include "CQV_Ioctl.h"

#include "devices/sim/BoardDriver.h"
#include "platform/WinTypes.h"

namespace {

using qv::sim::BoardDriver;
using qv::sim::DeviceLine;

// 1 when the handle is open and the driver carried out the call, else 0.
template <class F> int Run(const DeviceLine& line, F&& call) {
    BoardDriver* d = line.Driver();
    return d && call(*d) ? 1 : 0;
}

// Reads one value; the out argument is written only when the read worked.
template <class F> int ReadInto(const DeviceLine& line, int* out, F&& call) {
    int v = 0;
    if (!out || !Run(line, [&](BoardDriver& d) { return call(d, v); }))
        return 0;
    *out = v;
    return 1;
}

} // namespace

CQV_Ioctl::~CQV_Ioctl() {
    m_DrvLine.Close();
}

int CQV_Ioctl::GetDrvHandle() {
    BoardDriver* d = m_DrvLine.Attach();
    if (!d || !d->OpenDriver())
        return ERROR_FILE_NOT_FOUND;
    m_DrvLine.MarkOpen();
    return 0;
}

int CQV_Ioctl::CloseDrvHandle() {
    if (!Run(m_DrvLine, [](BoardDriver& d) { return d.CloseDriver(); }))
        return 0;
    m_DrvLine.Close();
    return 1;
}

int CQV_Ioctl::GetDrvVersion(int* pnMajor, int* pnMinor) {
    int major = 0, minor = 0;
    if (!pnMajor || !pnMinor || !Run(m_DrvLine, [&](BoardDriver& d) { return d.Version(major, minor); }))
        return 0;
    *pnMajor = major;
    *pnMinor = minor;
    return 1;
}

int CQV_Ioctl::GetCurrentVolt(int nChannel, int* pnValue) {
    return ReadInto(m_DrvLine, pnValue, [&](BoardDriver& d, int& v) { return d.Volt(nChannel, v); });
}

int CQV_Ioctl::GetVoltParam(int nChannel, int* pnUpper, int* pnLower) {
    int upper = 0, lower = 0;
    if (!pnUpper || !pnLower ||
        !Run(m_DrvLine, [&](BoardDriver& d) { return d.VoltLimits(nChannel, upper, lower); }))
        return 0;
    *pnUpper = upper;
    *pnLower = lower;
    return 1;
}

int CQV_Ioctl::GetCurrentTemp(int nChannel, int* pnValue) {
    return ReadInto(m_DrvLine, pnValue, [&](BoardDriver& d, int& v) { return d.Temp(nChannel, v); });
}

int CQV_Ioctl::GetTempParam(int nChannel, int* pnUpper) {
    return ReadInto(m_DrvLine, pnUpper, [&](BoardDriver& d, int& v) { return d.TempLimit(nChannel, v); });
}

int CQV_Ioctl::GetEvent(int nChannel, int* pnState) {
    return ReadInto(m_DrvLine, pnState, [&](BoardDriver& d, int& v) { return d.Event(nChannel, v); });
}

int CQV_Ioctl::ClearEvent(int nChannel) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.ClearEvent(nChannel); });
}

int CQV_Ioctl::RunningWdt(int* pnRunning) {
    return ReadInto(m_DrvLine, pnRunning, [](BoardDriver& d, int& v) { return d.WdtRunning(v); });
}

int CQV_Ioctl::GetWdtTimeout(int* pnTimeout) {
    return ReadInto(m_DrvLine, pnTimeout, [](BoardDriver& d, int& v) { return d.WdtTimeout(v); });
}

int CQV_Ioctl::SetWdtCounter(int nSeconds) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.WdtReload(nSeconds); });
}

int CQV_Ioctl::StopWdt() {
    return Run(m_DrvLine, [](BoardDriver& d) { return d.WdtStop(); });
}

int CQV_Ioctl::SetWdtMask(int nOutput, int nMask) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.WdtMask(nOutput, nMask); });
}

int CQV_Ioctl::SetWdtResetMask(int nMask) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.WdtResetMask(nMask); });
}

int CQV_Ioctl::SetUniversalInMask(int nInput, int nMask) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.InputMask(nInput, nMask); });
}

int CQV_Ioctl::SetResetMask(int nMask) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.ResetMask(nMask); });
}

int CQV_Ioctl::GetLightblowErr(int* pnError) {
    return ReadInto(m_DrvLine, pnError, [](BoardDriver& d, int& v) { return d.BacklightError(v); });
}

int CQV_Ioctl::SetIdeErr(int nOn) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.IdeErr(nOn); });
}

int CQV_Ioctl::GetUniversalIn(int nInput, int* pnValue) {
    return ReadInto(m_DrvLine, pnValue, [&](BoardDriver& d, int& v) { return d.Input(nInput, v); });
}

int CQV_Ioctl::GetWarningDOUT(int* pnValue) {
    return ReadInto(m_DrvLine, pnValue, [](BoardDriver& d, int& v) { return d.Dout(v); });
}

int CQV_Ioctl::GetWarningOut(int nOutput, int* pnValue) {
    return ReadInto(m_DrvLine, pnValue, [&](BoardDriver& d, int& v) { return d.Out(nOutput, v); });
}

int CQV_Ioctl::SetWarningOut(int nOutput, int nValue) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.SetOut(nOutput, nValue, false); });
}

int CQV_Ioctl::SetWarningOutInvert(int nOutput, int nValue) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.SetOut(nOutput, nValue, true); });
}

int CQV_Ioctl::SetWarningDOUT(int nValue) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.SetDout(nValue); });
}

int CQV_Ioctl::StartInsideBuzzer(int nFrequency, int nDuration) {
    return Run(m_DrvLine, [&](BoardDriver& d) { return d.Buzzer(nFrequency, nDuration); });
}
