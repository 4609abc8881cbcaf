#pragma once
// What the drivers and libraries do on the simulated board, call by call. Every operation runs
// in one transaction, fails when the named call has been made to fail, and returns false for a
// failed call (a bad argument, a missing device, an injected fault, a database error).
#include "BoardStore.h"
#include "devices/common/SmartRecords.h"

#include <cstdint>

namespace qv::sim {

class BoardDriver {
public:
    explicit BoardDriver(BoardStore& store) : m_store(store) {}

    // Monitoring driver
    bool OpenDriver();
    bool CloseDriver();
    bool Version(int& major, int& minor);
    bool Volt(int channel, int& mv);
    bool VoltLimits(int channel, int& upper, int& lower);
    bool Temp(int channel, int& celsius);
    bool TempLimit(int channel, int& upper);
    bool Event(int channel, int& state);
    bool ClearEvent(int channel);
    bool WdtRunning(int& running);
    bool WdtTimeout(int& timeout);
    bool WdtReload(int seconds);
    bool WdtStop();
    bool WdtMask(int output, int mask);
    bool WdtResetMask(int mask);
    bool InputMask(int input, int mask);
    bool ResetMask(int mask);
    bool BacklightError(int& failed);
    bool IdeErr(int on);
    bool Input(int input, int& level);
    bool Dout(int& value);
    bool Out(int output, int& level);
    bool SetOut(int output, int value, bool inverted);
    bool SetDout(int value);
    bool Buzzer(int frequency, int durationMs);

    // Mirror driver
    bool OpenMirror();
    bool CloseMirror();
    bool ArrayStatus(int& status);
    bool DiskStatus(int disk, int& kind, int& state);
    bool ActiveDisk(int& disk);
    bool DiskActivity(int& busy);
    bool Standby(int argument);

    // SMART, through the mirror driver or the SMART library (call names the entry used)
    bool OpenSmart(int disk);
    bool CloseSmart();
    bool Identify(Call call, int disk, QV_IDENTIFY_DEVICE& record);
    bool EnableSmart(Call call, int disk);
    bool SmartStatus(Call call, int disk, int& status);
    bool SmartAttributes(Call call, int disk, QV_SMART_ATTRIBUTE_TABLE& table);
    bool SmartThresholds(Call call, int disk, QV_SMART_THRESHOLD_TABLE& table);
    bool SmartVersion(Call call, int disk, QV_SMART_VERSION& version);

    // Device memory
    bool DevWordRead(int word, std::uint32_t& value);
    bool DevWordWrite(int word, std::uint32_t value);

    // Backlight driver
    bool OpenBacklight();
    bool CloseBacklight();
    bool BacklightControl(int on);

private:
    // A read (Ask) or a change (Act) that fails while the call is made to fail.
    template <class F> bool Ask(Call call, F&& body) {
        return m_store.Read([&] { return !m_store.IsFailing(call) && body(); });
    }
    template <class F> bool Act(Call call, F&& body) {
        return m_store.Write([&] { return !m_store.IsFailing(call) && body(); });
    }
    // The disk answers identification (it is there); its SMART can be used.
    bool LoadAnsweringDisk(int disk, DiskRow& row);
    bool LoadSmartDisk(int disk, DiskRow& row);

    BoardStore& m_store;
};

} // namespace qv::sim
