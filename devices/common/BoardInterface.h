#pragma once
// What a board must answer for the device libraries: readings, limits, events, masks, watchdog,
// outputs, the mirror set, disks and their sectors, device memory, backlight and tones. Every
// request returns false when it failed (a bad argument, a missing device, a refused or failed
// call) and writes its out arguments only when it returns true. Channel, input, output and disk
// numbers are those of the libraries' interfaces. One object serves the thread that got it from
// BoardBackend::ForThread.
#include "devices/common/DeviceCall.h"
#include "devices/common/DiskSector.h"

#include <cstdint>

namespace qv::dev {

class BoardInterface {
public:
    virtual ~BoardInterface() = default;

    // The reads and writes of one poll of the monitor come between these two calls, on one
    // thread. A backend may group them (one read of the whole board); on hardware they do nothing.
    virtual void BeginPoll() = 0;
    virtual void EndPoll() = 0;

    // Monitoring driver
    virtual bool OpenDriver() = 0;
    virtual bool CloseDriver() = 0;
    virtual bool Version(int& major, int& minor) = 0;
    // A channel's reading and limits, in the channel's units (mV or °C, ChannelTable.h): the
    // voltages and the temperatures alike. The libraries ask only for a channel of the kind
    // their entry reads; call names that entry (for a backend that tells them apart).
    virtual bool Reading(Call call, int channel, int& value) = 0;
    virtual bool Limits(Call call, int channel, int& upper, int& lower) = 0;
    virtual bool Event(int channel, int& state) = 0; // channels 0..14: 1 latched
    virtual bool ClearEvent(int channel) = 0;
    virtual bool WdtRunning(int& running) = 0;
    // The period the watchdog device took when it was last armed, where the board knows one
    // that can differ from the period reloaded (a device that keeps its own).
    virtual bool WdtPeriodInForce(int& /*seconds*/) { return false; }
    virtual bool WdtTimeout(int& timeout) = 0;
    virtual bool WdtReload(int seconds) = 0; // 1..255
    virtual bool WdtStop() = 0;
    virtual bool WdtMask(int output, int mask) = 0; // 1 masked
    virtual bool WdtResetMask(int mask) = 0;
    virtual bool InputMask(int input, int mask) = 0;
    virtual bool ResetMask(int mask) = 0;
    virtual bool BacklightError(int& failed) = 0;
    virtual bool IdeErr(int on) = 0;
    virtual bool Input(int input, int& level) = 0;
    // The outputs alike: 1 the universal output (DOUT), 2 the lamp, 3 the alarm. A write sets the
    // line to the value's bit; inverted (the warning outputs only, for lines wired the other way
    // round) to the opposite bit. call names the library entry.
    virtual bool Out(Call call, int output, int& level) = 0;
    virtual bool SetOut(Call call, int output, int value, bool inverted) = 0;
    virtual bool Buzzer(int frequency, int durationMs) = 0;

    // Mirror driver
    virtual bool OpenMirror() = 0;
    virtual bool CloseMirror() = 0;
    virtual bool ArrayStatus(int& status) = 0;
    virtual bool DiskStatus(int disk, int& kind, int& state) = 0;
    virtual bool ActiveDisk(int& disk) = 0;
    virtual bool DiskActivity(int& busy) = 0;
    virtual bool Standby(int argument) = 0;

    // Disks, through the mirror driver or the SMART library (call names the entry used). The
    // sectors are those the drive returns; the libraries turn them into their records.
    virtual bool OpenSmart(int disk) = 0;
    virtual bool CloseSmart() = 0;
    virtual bool IdentifySector(Call call, int disk, Sector& identify) = 0;
    virtual bool EnableSmart(Call call, int disk) = 0;
    virtual bool SmartStatus(Call call, int disk, int& status) = 0;
    virtual bool SmartDataSector(Call call, int disk, Sector& data) = 0;
    virtual bool SmartThresholdSector(Call call, int disk, Sector& thresholds) = 0;
    virtual bool SmartVersion(Call call, int disk, int& version, int& revision) = 0;

    // Device memory: words 0..255 of 16 bits.
    virtual bool DevWordRead(int word, std::uint32_t& value) = 0;
    virtual bool DevWordWrite(int word, std::uint32_t value) = 0;

    // Backlight driver
    virtual bool OpenBacklight() = 0;
    virtual bool CloseBacklight() = 0;
    virtual bool BacklightControl(int on) = 0;
};

} // namespace qv::dev
