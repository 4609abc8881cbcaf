#pragma once
// The watchdog of the driver interface on a Linux watchdog device. The library counts down itself,
// as the board did: a reload starts or continues the countdown, and a countdown that ran out
// (the monitor missed its reloads) stops it, sets the timeout flag and tells the board which
// outputs its masks switch on. The kernel's device can only reset the machine, so it is armed
// exactly while the reset on expiry is enabled (reset mask 0) and the countdown runs:
// WDIOC_SETTIMEOUT when the period changes (the period the device accepted is the one in force,
// for the countdown too), WDIOC_KEEPALIVE at every reload, WDIOC_GETTIMELEFT where the device
// answers it. Disarming follows the kernel's document: WDIOC_SETOPTIONS WDIOS_DISABLECARD, then
// the magic close ('V'), so a clean stop never reboots the machine. A device with nowayout cannot
// be stopped: once armed it stays open and is kept alive while the monitor lives, also with the
// reset masked or the countdown stopped, and a stop tells that the machine resets after the
// monitor ends. Whether the last reset was the watchdog's comes from sysfs at the start, without
// opening (and so arming) the device; WDIOC_GETBOOTSTATUS at the first opening where sysfs has
// no bootstatus.
#include "DeviceNode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv::hw {

inline constexpr int kWatchdogMinSeconds = 1;
inline constexpr int kWatchdogMaxSeconds = 255;

struct WatchdogExpiry {
    bool expired = false;
    bool lamp = false;  // the lamp output is to be switched on
    bool alarm = false; // the alarm output is to be switched on
};

// What sysfs tells of the device (class/watchdog/watchdogN) before it is opened.
struct WatchdogFacts {
    bool nowayout = false;
    std::optional<int> bootStatus; // the WDIOF_ flags of the last boot; nullopt: not told
};

class Watchdog {
public:
    // opener null: the board has no watchdog device, the countdown is the library's alone.
    Watchdog(DeviceOpener* opener, std::string path, std::function<std::int64_t()> nowMs);
    ~Watchdog();

    // Takes the facts of sysfs; a reset by the watchdog sets the timeout flag at once.
    void SetFacts(const WatchdogFacts& facts);

    // Runs the countdown out when its time has come and keeps a device that cannot be stopped
    // alive; call before every other operation.
    WatchdogExpiry Settle();
    bool Reload(int seconds);
    bool Stop();
    void SetOutputMask(bool lamp, int mask) { (lamp ? m_maskLamp : m_maskAlarm) = mask != 0; }
    bool SetResetMask(int mask);

    // The countdown runs; false when the reset is enabled but the device could not be armed, as
    // the machine is then not guarded.
    bool Running(int& running) const;
    bool TimedOut() const { return m_timeout; }
    void ClearTimeout() { m_timeout = false; }
    // The last reset was the watchdog's; taken once.
    bool TakeBootReset();
    // The period the device accepted at its last arming; nullopt before one.
    std::optional<int> PeriodInForce() const { return m_accepted; }

private:
    bool Arm();
    bool Disarm();
    void KeepUnstoppableAlive();
    bool Fail(const std::string& what, int error);

    DeviceOpener* m_opener;
    std::string m_path;
    std::function<std::int64_t()> m_nowMs;
    std::unique_ptr<DeviceNode> m_node; // open while armed (with nowayout: from the first arming on)
    WatchdogFacts m_facts;
    int m_deviceTimeout = 0;       // the period the device was last asked for
    std::optional<int> m_accepted; // and the one it took
    std::int64_t m_lastPingMs = 0;
    bool m_bootStatusRead = false;
    bool m_bootReset = false;
    bool m_armFailed = false;

    bool m_running = false;
    bool m_timeout = false;
    int m_periodS = 0;
    std::int64_t m_deadlineMs = 0;
    bool m_maskLamp = true;
    bool m_maskAlarm = true;
    bool m_maskReset = true;
};

} // namespace qv::hw
