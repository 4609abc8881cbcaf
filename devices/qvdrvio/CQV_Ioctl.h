#pragma once
// The monitoring driver: voltages, temperatures, events, watchdog, masks, inputs and outputs.
// Construct, open with GetDrvHandle, call, destroy. GetDrvHandle returns 0 when the driver was
// opened; every other call returns 1 on success and 0 on failure, including every call made on
// a handle that is not open. Out arguments are written only on success.
#include "CQV_Iocall.h"

class CQV_Ioctl : public CQV_Iocall {
public:
    CQV_Ioctl() = default;
    ~CQV_Ioctl() override;

    virtual int GetDrvHandle(); // 0 = opened, 2 = driver not found
    virtual int CloseDrvHandle();
    virtual int GetDrvVersion(int* pnMajor, int* pnMinor);

    // Channels 0..6, millivolts.
    virtual int GetCurrentVolt(int nChannel, int* pnValue);
    virtual int GetVoltParam(int nChannel, int* pnUpper, int* pnLower);
    // Channels 7 and 8, °C.
    virtual int GetCurrentTemp(int nChannel, int* pnValue);
    virtual int GetTempParam(int nChannel, int* pnUpper);

    // Channels 0..14: state 1 = failed since the last ClearEvent.
    virtual int GetEvent(int nChannel, int* pnState);
    virtual int ClearEvent(int nChannel);

    // Watchdog: SetWdtCounter reloads it with 1..255 seconds and starts it counting down.
    virtual int RunningWdt(int* pnRunning);
    virtual int GetWdtTimeout(int* pnTimeout);
    virtual int SetWdtCounter(int nSeconds);
    virtual int StopWdt();
    // The period the watchdog device took when last armed, where the board knows one that can
    // differ from the one reloaded (a device that keeps its own); 0 where it knows none.
    virtual int GetWdtPeriodInForce(int* pnSeconds);

    // Masks: 1 = masked (off), 0 = enabled.
    virtual int SetWdtMask(int nOutput, int nMask);        // output 2 lamp, 3 alarm: switched on expiry
    virtual int SetWdtResetMask(int nMask);                // reset on expiry
    virtual int SetUniversalInMask(int nInput, int nMask); // input 1 or 2
    virtual int SetResetMask(int nMask);                   // remote reset input

    virtual int GetLightblowErr(int* pnError);
    virtual int SetIdeErr(int nOn);

    virtual int GetUniversalIn(int nInput, int* pnValue); // input 1 or 2
    virtual int GetWarningDOUT(int* pnValue);
    virtual int GetWarningOut(int nOutput, int* pnValue); // output 2 lamp, 3 alarm: the line's level
    virtual int SetWarningOut(int nOutput, int nValue);
    virtual int SetWarningOutInvert(int nOutput, int nValue); // for inverted wiring: the line takes !nValue
    virtual int SetWarningDOUT(int nValue);

    // Sounds the board's buzzer; returns at once.
    virtual int StartInsideBuzzer(int nFrequency, int nDuration);

    // One poll: the calls made on this thread between the two (on any of the process's driver
    // handles, which reach the same board) may be answered from one reading of the board, which
    // still sees every change made before BeginPoll. BeginPoll returns 1 when the poll began, 0
    // on a handle that is not open or while a poll is open; EndPoll 1 when it ended one.
    virtual int BeginPoll();
    virtual int EndPoll();

private:
    qv::dev::BoardInterface* m_pPollBoard = nullptr; // the board of the open poll
};
