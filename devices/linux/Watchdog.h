#pragma once
// The watchdog of the driver interface on a Linux watchdog device. The library counts down itself,
// as the board did: a reload starts or continues the countdown, and a countdown that ran out
// (the monitor missed its reloads) stops it, sets the timeout flag and tells the board which
// outputs its masks switch on. The kernel's device can only reset the machine, so it is armed
// exactly while the reset on expiry is enabled (reset mask 0) and the countdown runs:
// WDIOC_SETTIMEOUT when the period changes, WDIOC_KEEPALIVE at every reload, WDIOC_GETTIMELEFT
// where the device answers it, and the magic close ('V') whenever it is disarmed, so a clean stop
// never reboots the machine. WDIOC_GETBOOTSTATUS at the first opening tells whether the last reset
// was the watchdog's.
#include "DeviceNode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qv::hw {

inline constexpr int kWatchdogMinSeconds = 1;
inline constexpr int kWatchdogMaxSeconds = 255;

struct WatchdogExpiry {
    bool expired = false;
    bool lamp = false;  // the lamp output is to be switched on
    bool alarm = false; // the alarm output is to be switched on
};

class Watchdog {
public:
    // opener null: the board has no watchdog device, the countdown is the library's alone.
    Watchdog(DeviceOpener* opener, std::string path, std::function<std::int64_t()> nowMs);
    ~Watchdog();

    // Runs the countdown out when its time has come; call before every other operation.
    WatchdogExpiry Settle();
    bool Reload(int seconds);
    bool Stop();
    void SetOutputMask(bool lamp, int mask) { (lamp ? m_maskLamp : m_maskAlarm) = mask != 0; }
    bool SetResetMask(int mask);

    bool Running() const { return m_running; }
    bool TimedOut() const { return m_timeout; }
    void ClearTimeout() { m_timeout = false; }
    // The device said at its first opening that it reset the machine; taken once.
    bool TakeBootReset();

private:
    bool Arm();
    bool Disarm();
    bool Fail(const std::string& what, int error);

    DeviceOpener* m_opener;
    std::string m_path;
    std::function<std::int64_t()> m_nowMs;
    std::unique_ptr<DeviceNode> m_node; // open while armed
    int m_deviceTimeout = 0;            // the period the device was last given
    bool m_bootStatusRead = false;
    bool m_bootReset = false;

    bool m_running = false;
    bool m_timeout = false;
    int m_periodS = 0;
    std::int64_t m_deadlineMs = 0;
    bool m_maskLamp = true;
    bool m_maskAlarm = true;
    bool m_maskReset = true;
};

} // namespace qv::hw
