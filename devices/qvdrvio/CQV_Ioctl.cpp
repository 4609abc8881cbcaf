/*
 * Carries the calls of the monitoring driver to the board behind m_DrvLine and turns the outcome
 * into the library's int results. GetDrvHandle attaches the line and marks it open, and the other
 * calls depend on that. Calls that only act go through Run, and calls that fill out pointers go
 * through ReadInto, each with a lambda that makes the one board call. Voltage and temperature
 * channels and the warning output numbers are judged here first, while other arguments go to the
 * board as given. The only state added to the line is the board of an open poll.
 */
#include "CQV_Ioctl.h"

#include "devices/common/ChannelTable.h"
#include "devices/common/DriverCall.h"
#include "platform/WinTypes.h"

#include <utility>

using qv::ChannelKind;
using qv::dev::BoardInterface;
using qv::dev::Call;
using qv::dev::ReadInto;
using qv::dev::Run;

namespace {

// The outputs as the board numbers them: the universal output, and the lamp and alarm, which the
// warning entries reach.
constexpr int kDoutOutput = 1;
// Output 1 is left out on purpose: the warning entries refuse it, and it is reached through
// GetWarningDOUT and SetWarningDOUT instead.
bool IsWarningOutput(int nOutput) {
    return nOutput == 2 || nOutput == 3;
}

// The reading of a channel of the kind the entry reads (the kind is judged here, for every board).
int ReadingOf(const qv::dev::DeviceLine& line, Call call, ChannelKind kind, int nChannel, int* pnValue) {
    // A channel of the wrong kind fails before the line is used, so the board is not asked.
    // GetCurrentVolt(7) returns 0 here, as channel 7 is a temperature.
    if (!qv::ChannelIs(nChannel, kind))
        return 0;
    return ReadInto(
        line, [&](BoardInterface& d, int& v) { return d.Reading(call, nChannel, v); }, pnValue);
}

} // namespace

// The poll is ended before the line is closed, because m_pPollBoard is a bare pointer to the board
// got from that line.
CQV_Ioctl::~CQV_Ioctl() {
    EndPoll();
    m_DrvLine.Close();
}

// Polls do not nest: a second BeginPoll returns 0 and leaves the first one running, so a caller
// should call EndPoll only when its own BeginPoll returned 1.
int CQV_Ioctl::BeginPoll() {
    if (m_pPollBoard)
        return 0;
    // Kept until EndPoll, so that the poll is ended on the same board it began on. A line that is
    // not open gives null, and no poll begins.
    m_pPollBoard = m_DrvLine.Board();
    if (!m_pPollBoard)
        return 0;
    m_pPollBoard->BeginPoll();
    return 1;
}

int CQV_Ioctl::EndPoll() {
    if (!m_pPollBoard)
        return 0;
    // Clears the member before the board is called, so the poll counts as over from here on and a
    // second EndPoll returns 0.
    std::exchange(m_pPollBoard, nullptr)->EndPoll();
    return 1;
}

// Uses Attach, not Board, because the line is not open yet. It is marked open only once the board
// has opened its driver, so after a failed first open the other calls still fail. The failure code
// is 2, not the 0 that the other calls use.
int CQV_Ioctl::GetDrvHandle() {
    BoardInterface* d = m_DrvLine.Attach();
    if (!d || !d->OpenDriver())
        return ERROR_FILE_NOT_FOUND;
    m_DrvLine.MarkOpen();
    return 0;
}

// When the board refuses to close its driver, the line stays open and the caller can go on using
// it or try again.
int CQV_Ioctl::CloseDrvHandle() {
    if (!Run(m_DrvLine, [](BoardInterface& d) { return d.CloseDriver(); }))
        return 0;
    m_DrvLine.Close();
    return 1;
}

int CQV_Ioctl::GetDrvVersion(int* pnMajor, int* pnMinor) {
    return ReadInto(
        m_DrvLine, [](BoardInterface& d, int& major, int& minor) { return d.Version(major, minor); }, pnMajor,
        pnMinor);
}

int CQV_Ioctl::GetCurrentVolt(int nChannel, int* pnValue) {
    return ReadingOf(m_DrvLine, Call::GetCurrentVolt, ChannelKind::Voltage, nChannel, pnValue);
}

int CQV_Ioctl::GetVoltParam(int nChannel, int* pnUpper, int* pnLower) {
    // Same check as in ReadingOf, repeated because that helper hands back one value and this call
    // has two.
    if (!qv::ChannelIs(nChannel, ChannelKind::Voltage))
        return 0;
    return ReadInto(
        m_DrvLine,
        [&](BoardInterface& d, int& upper, int& lower) {
            return d.Limits(Call::GetVoltParam, nChannel, upper, lower);
        },
        pnUpper, pnLower);
}

int CQV_Ioctl::GetCurrentTemp(int nChannel, int* pnValue) {
    return ReadingOf(m_DrvLine, Call::GetCurrentTemp, ChannelKind::Temperature, nChannel, pnValue);
}

int CQV_Ioctl::GetTempParam(int nChannel, int* pnUpper) {
    if (!qv::ChannelIs(nChannel, ChannelKind::Temperature))
        return 0;
    return ReadInto(
        m_DrvLine,
        [&](BoardInterface& d, int& upper) {
            // Limits fills two values, so this one only takes up the second place and is dropped.
            int lower = 0; // a temperature has no lower limit
            return d.Limits(Call::GetTempParam, nChannel, upper, lower);
        },
        pnUpper);
}

// No kind is checked, since channels of every kind have events. The number goes to the board as
// given.
int CQV_Ioctl::GetEvent(int nChannel, int* pnState) {
    return ReadInto(
        m_DrvLine, [&](BoardInterface& d, int& v) { return d.Event(nChannel, v); }, pnState);
}

int CQV_Ioctl::ClearEvent(int nChannel) {
    return Run(m_DrvLine, [&](BoardInterface& d) { return d.ClearEvent(nChannel); });
}

int CQV_Ioctl::RunningWdt(int* pnRunning) {
    return ReadInto(
        m_DrvLine, [](BoardInterface& d, int& v) { return d.WdtRunning(v); }, pnRunning);
}

int CQV_Ioctl::GetWdtPeriodInForce(int* pnSeconds) {
    return ReadInto(
        m_DrvLine, [](BoardInterface& d, int& v) { return d.WdtPeriodInForce(v); }, pnSeconds);
}

int CQV_Ioctl::GetWdtTimeout(int* pnTimeout) {
    return ReadInto(
        m_DrvLine, [](BoardInterface& d, int& v) { return d.WdtTimeout(v); }, pnTimeout);
}

// The seconds are passed on as they are; the range is not checked at this level.
int CQV_Ioctl::SetWdtCounter(int nSeconds) {
    return Run(m_DrvLine, [&](BoardInterface& d) { return d.WdtReload(nSeconds); });
}

int CQV_Ioctl::StopWdt() {
    return Run(m_DrvLine, [](BoardInterface& d) { return d.WdtStop(); });
}

int CQV_Ioctl::SetWdtMask(int nOutput, int nMask) {
    return Run(m_DrvLine, [&](BoardInterface& d) { return d.WdtMask(nOutput, nMask); });
}

int CQV_Ioctl::SetWdtResetMask(int nMask) {
    return Run(m_DrvLine, [&](BoardInterface& d) { return d.WdtResetMask(nMask); });
}

int CQV_Ioctl::SetUniversalInMask(int nInput, int nMask) {
    return Run(m_DrvLine, [&](BoardInterface& d) { return d.InputMask(nInput, nMask); });
}

int CQV_Ioctl::SetResetMask(int nMask) {
    return Run(m_DrvLine, [&](BoardInterface& d) { return d.ResetMask(nMask); });
}

int CQV_Ioctl::GetLightblowErr(int* pnError) {
    return ReadInto(
        m_DrvLine, [](BoardInterface& d, int& v) { return d.BacklightError(v); }, pnError);
}

int CQV_Ioctl::SetIdeErr(int nOn) {
    return Run(m_DrvLine, [&](BoardInterface& d) { return d.IdeErr(nOn); });
}

int CQV_Ioctl::GetUniversalIn(int nInput, int* pnValue) {
    return ReadInto(
        m_DrvLine, [&](BoardInterface& d, int& v) { return d.Input(nInput, v); }, pnValue);
}

int CQV_Ioctl::GetWarningDOUT(int* pnValue) {
    return ReadInto(
        m_DrvLine, [](BoardInterface& d, int& v) { return d.Out(Call::GetWarningDOUT, kDoutOutput, v); },
        pnValue);
}

int CQV_Ioctl::GetWarningOut(int nOutput, int* pnValue) {
    if (!IsWarningOutput(nOutput))
        return 0;
    return ReadInto(
        m_DrvLine, [&](BoardInterface& d, int& v) { return d.Out(Call::GetWarningOut, nOutput, v); },
        pnValue);
}

// The false at the end asks for the level as given; SetWarningOutInvert differs in passing true
// and in the call it names.
int CQV_Ioctl::SetWarningOut(int nOutput, int nValue) {
    if (!IsWarningOutput(nOutput))
        return 0;
    return Run(m_DrvLine,
               [&](BoardInterface& d) { return d.SetOut(Call::SetWarningOut, nOutput, nValue, false); });
}

// nValue is not flipped here: the flag tells the board to do it. SetWarningOutInvert(2, 1) passes
// 1 with true, and the lamp's line takes 0.
int CQV_Ioctl::SetWarningOutInvert(int nOutput, int nValue) {
    if (!IsWarningOutput(nOutput))
        return 0;
    return Run(m_DrvLine,
               [&](BoardInterface& d) { return d.SetOut(Call::SetWarningOutInvert, nOutput, nValue, true); });
}

// The output number is fixed, so there is none to check.
int CQV_Ioctl::SetWarningDOUT(int nValue) {
    return Run(m_DrvLine,
               [&](BoardInterface& d) { return d.SetOut(Call::SetWarningDOUT, kDoutOutput, nValue, false); });
}

int CQV_Ioctl::StartInsideBuzzer(int nFrequency, int nDuration) {
    return Run(m_DrvLine, [&](BoardInterface& d) { return d.Buzzer(nFrequency, nDuration); });
}
