#pragma once
// The board interface on the simulated board, call by call. Every operation runs in one
// transaction, fails when the named call has been made to fail, and returns false for a failed
// call (a bad argument, a missing device, an injected fault, a database error).
#include "BoardStore.h"
#include "devices/common/BoardInterface.h"

#include <cstdint>

namespace qv::sim {

class BoardDriver final : public dev::BoardInterface {
public:
    explicit BoardDriver(BoardStore& store) : m_store(store) {}

    // A poll's reads share a read transaction and each row is read once (BoardStore's stretch).
    void BeginPoll() override;
    void EndPoll() override;

    // Monitoring driver
    bool OpenDriver() override;
    bool CloseDriver() override;
    bool Version(int& major, int& minor) override;
    bool Reading(Call call, int channel, int& value) override;
    bool Limits(Call call, int channel, int& upper, int& lower) override;
    bool Event(int channel, int& state) override;
    bool ClearEvent(int channel) override;
    bool WdtRunning(int& running) override;
    bool WdtTimeout(int& timeout) override;
    bool WdtReload(int seconds) override;
    bool WdtStop() override;
    bool WdtMask(int output, int mask) override;
    bool WdtResetMask(int mask) override;
    bool InputMask(int input, int mask) override;
    bool ResetMask(int mask) override;
    bool BacklightError(int& failed) override;
    bool IdeErr(int on) override;
    bool Input(int input, int& level) override;
    bool Out(Call call, int output, int& level) override;
    bool SetOut(Call call, int output, int value, bool inverted) override;
    bool Buzzer(int frequency, int durationMs) override;

    // Mirror driver
    bool OpenMirror() override;
    bool CloseMirror() override;
    bool ArrayStatus(int& status) override;
    bool DiskStatus(int disk, int& kind, int& state) override;
    bool ActiveDisk(int& disk) override;
    bool DiskActivity(int& busy) override;
    bool Standby(int argument) override;

    // Disks, through the mirror driver or the SMART library (call names the entry used)
    bool OpenSmart(int disk) override;
    bool CloseSmart() override;
    bool IdentifySector(Call call, int disk, Sector& identify) override;
    bool EnableSmart(Call call, int disk) override;
    bool SmartStatus(Call call, int disk, int& status) override;
    bool SmartDataSector(Call call, int disk, Sector& data) override;
    bool SmartThresholdSector(Call call, int disk, Sector& thresholds) override;
    bool SmartVersion(Call call, int disk, int& version, int& revision) override;

    // Device memory
    bool DevWordRead(int word, std::uint32_t& value) override;
    bool DevWordWrite(int word, std::uint32_t value) override;

    // Backlight driver
    bool OpenBacklight() override;
    bool CloseBacklight() override;
    bool BacklightControl(int on) override;

private:
    // A read (Ask) or a change (Act) that fails while the call is made to fail.
    template <class F> bool Ask(Call call, F&& body) {
        return m_store.Read([&] { return !m_store.IsFailing(call) && body(); });
    }
    template <class F> bool Act(Call call, F&& body) {
        return m_store.Write([&] { return !m_store.IsFailing(call) && body(); });
    }
    // True when the call would change nothing: it is not made to fail and holds(), asked in a
    // read, is true. The monitor hands the same masks every second; they need no write.
    template <class F> bool Holds(Call call, F&& holds) {
        bool same = false;
        return Ask(call,
                   [&] {
                       same = holds();
                       return true;
                   }) &&
               same;
    }
    // The disk answers identification (it is there); its SMART can be used.
    bool LoadAnsweringDisk(int disk, DiskRow& row);
    bool LoadSmartDisk(int disk, DiskRow& row);

    BoardStore& m_store;
};

} // namespace qv::sim
