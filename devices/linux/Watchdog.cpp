/*
 * Runs a countdown against the clock passed in and keeps a kernel watchdog device in step with it.
 * Reload sets the deadline, then arms or disarms the device by the reset mask. An open m_node
 * means armed: Arm opens it on demand and Disarm closes it. No timer runs here, so an expiry is
 * noticed at the next Settle.
 */
#include "Watchdog.h"

#include "Report.h"

#include <linux/watchdog.h>

#include <cstring>

namespace qv::hw {

Watchdog::Watchdog(DeviceOpener* opener, std::string path, std::function<std::int64_t()> nowMs)
    : m_opener(opener), m_path(std::move(path)), m_nowMs(std::move(nowMs)) {}

Watchdog::~Watchdog() = default;

WatchdogExpiry Watchdog::Settle() {
    WatchdogExpiry e;
    if (!m_running || m_nowMs() < m_deadlineMs)
        return e;
    // Handed out once, since m_running is cleared below. The node stays open, so an armed device
    // still runs on to its reset.
    e.expired = true;
    e.lamp = !m_maskLamp;
    e.alarm = !m_maskAlarm;
    m_running = false;
    m_timeout = true;
    return e;
}

bool Watchdog::Reload(int seconds) {
    if (seconds < kWatchdogMinSeconds || seconds > kWatchdogMaxSeconds)
        return false;
    // The expiry found here is dropped, so a caller that must switch the outputs settles first.
    Settle();
    m_running = true;
    m_periodS = seconds;
    m_deadlineMs = m_nowMs() + static_cast<std::int64_t>(seconds) * 1000;
    return m_maskReset ? Disarm() : Arm();
}

bool Watchdog::Stop() {
    Settle();
    m_running = false;
    return Disarm();
}

bool Watchdog::SetResetMask(int mask) {
    m_maskReset = mask != 0;
    if (m_maskReset)
        return Disarm();
    if (!m_opener) {
        ReportOnce("the description names no watchdog device: a watchdog expiry cannot reset the machine");
        return false;
    }
    // With no countdown running there is nothing to arm yet; the next Reload does it.
    return !m_running || Arm();
}

bool Watchdog::TakeBootReset() {
    const bool reset = m_bootReset;
    m_bootReset = false;
    return reset;
}

bool Watchdog::Fail(const std::string& what, int error) {
    ReportOnce("watchdog " + m_path + ": " + what + ": " + std::strerror(error));
    return false;
}

// Opening starts the device; the period and a keepalive follow at once.
bool Watchdog::Arm() {
    if (!m_opener)
        return true; // the countdown is the library's; SetResetMask has told what cannot be done
    if (!m_node) {
        int error = 0;
        m_node = m_opener->Open(m_path, error);
        if (!m_node)
            return Fail("cannot open", error);
        // No valid period is 0, so a newly opened device is given its period below.
        m_deviceTimeout = 0;
        if (!m_bootStatusRead) {
            m_bootStatusRead = true;
            int status = 0;
            if (m_node->Ioctl(WDIOC_GETBOOTSTATUS, &status) == 0 && (status & WDIOF_CARDRESET)) {
                m_bootReset = true;
                m_timeout = true;
            }
        }
    }
    if (m_deviceTimeout != m_periodS) {
        int timeout = m_periodS;
        if (const int error = m_node->Ioctl(WDIOC_SETTIMEOUT, &timeout); error != 0)
            Fail("cannot take a period of " + std::to_string(m_periodS) + " s", error);
        else if (timeout != m_periodS)
            ReportOnce("watchdog " + m_path + " runs with " + std::to_string(timeout) + " s instead of " +
                       std::to_string(m_periodS) + " s");
        // Noted even after a refusal, so the device is not asked again until the period changes or
        // it is reopened.
        m_deviceTimeout = m_periodS;
    }
    if (const int error = m_node->Ioctl(WDIOC_KEEPALIVE, nullptr); error != 0)
        return Fail("keepalive refused", error);
    // Where the device tells its own countdown, the library's follows it.
    int left = 0;
    // With a period of 60 s and 45 s left, the deadline moves to 45000 ms from now.
    if (m_node->Ioctl(WDIOC_GETTIMELEFT, &left) == 0 && left >= 0 && left < m_periodS)
        m_deadlineMs = m_nowMs() + static_cast<std::int64_t>(left) * 1000;
    return true;
}

// The magic close: a 'V' just before the close tells the driver the stop is meant.
bool Watchdog::Disarm() {
    if (!m_node)
        return true;
    const int error = m_node->Write("V", 1);
    // Closes the device, so it must follow the write.
    m_node.reset();
    if (error != 0)
        return Fail("the magic close was refused, the watchdog may still run", error);
    return true;
}

} // namespace qv::hw
