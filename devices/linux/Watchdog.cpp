#include "Watchdog.h"

#include "Report.h"

#include <linux/watchdog.h>

#include <cerrno>
#include <cstring>

namespace qv::hw {
namespace {

constexpr std::int64_t kUnstoppablePingMs = 1000;

} // namespace

Watchdog::Watchdog(DeviceOpener* opener, std::string path, std::function<std::int64_t()> nowMs)
    : m_opener(opener), m_path(std::move(path)), m_nowMs(std::move(nowMs)) {}

Watchdog::~Watchdog() = default;

void Watchdog::SetFacts(const WatchdogFacts& facts) {
    m_facts = facts;
    if (!facts.bootStatus || m_bootStatusRead)
        return;
    m_bootStatusRead = true;
    if (*facts.bootStatus & WDIOF_CARDRESET) {
        m_bootReset = true;
        m_timeout = true;
    }
}

WatchdogExpiry Watchdog::Settle() {
    KeepUnstoppableAlive();
    WatchdogExpiry e;
    if (!m_running || m_nowMs() < m_deadlineMs)
        return e;
    e.expired = true;
    e.lamp = !m_maskLamp;
    e.alarm = !m_maskAlarm;
    m_running = false;
    m_timeout = true;
    return e;
}

// A device with nowayout that the monitor no longer guards with (reset masked, countdown
// stopped) would reset a healthy machine: every call of the monitor keeps it alive, at most once
// a second.
void Watchdog::KeepUnstoppableAlive() {
    if (!m_node || !m_facts.nowayout || (!m_maskReset && m_running))
        return;
    const std::int64_t now = m_nowMs();
    if (now - m_lastPingMs < kUnstoppablePingMs)
        return;
    m_lastPingMs = now;
    if (const int error = m_node->Ioctl(WDIOC_KEEPALIVE, nullptr); error != 0)
        Fail("keepalive refused (nowayout: the machine will be reset)", error);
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
    if (m_node && m_facts.nowayout) {
        int left = m_accepted.value_or(m_periodS);
        if (m_node->Ioctl(WDIOC_GETTIMELEFT, &left) != 0)
            left = m_accepted.value_or(m_periodS);
        ReportOnce("watchdog " + m_path +
                   " has nowayout and cannot be stopped: it is kept alive while the monitor runs, and the "
                   "machine will reset " +
                   std::to_string(left) + " s after the monitor ends");
    }
    return Disarm();
}

bool Watchdog::SetResetMask(int mask) {
    m_maskReset = mask != 0;
    if (m_maskReset) {
        m_armFailed = false;
        return Disarm();
    }
    if (!m_opener) {
        ReportOnce("the description names no watchdog device: a watchdog expiry cannot reset the machine");
        return false;
    }
    return !m_running || Arm();
}

bool Watchdog::Running(int& running) const {
    if (m_running && !m_maskReset && m_armFailed)
        return false; // the reset is asked for, but nothing counts down that could do it
    running = m_running ? 1 : 0;
    return true;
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
        if (!m_node) {
            m_armFailed = true;
            return Fail("cannot open, so a watchdog expiry cannot reset the machine", error);
        }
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
        // The kernel answers the period it took; a device that refuses keeps its own.
        int timeout = m_periodS;
        const std::string asked = std::to_string(m_periodS) + " s";
        if (const int error = m_node->Ioctl(WDIOC_SETTIMEOUT, &timeout); error != 0) {
            int own = 0;
            m_accepted = m_node->Ioctl(WDIOC_GETTIMEOUT, &own) == 0 && own > 0 ? std::optional<int>(own)
                                                                               : std::nullopt;
            Fail(
                "refused a period of " + asked +
                    (m_accepted ? " and keeps its own " + std::to_string(*m_accepted) + " s" : std::string()),
                error);
        } else {
            m_accepted = timeout > 0 ? timeout : m_periodS;
            if (*m_accepted != m_periodS)
                ReportOnce("watchdog " + m_path + " runs with " + std::to_string(*m_accepted) +
                           " s instead of " + asked + ": the machine is reset " +
                           std::to_string(*m_accepted) + " s after the last reload");
        }
        m_deviceTimeout = m_periodS;
    }
    if (const int error = m_node->Ioctl(WDIOC_KEEPALIVE, nullptr); error != 0) {
        m_armFailed = true;
        return Fail("keepalive refused", error);
    }
    m_armFailed = false;
    const std::int64_t now = m_nowMs();
    m_lastPingMs = now;
    const int period = m_accepted.value_or(m_periodS);
    m_deadlineMs = now + static_cast<std::int64_t>(period) * 1000;
    // Where the device tells its own countdown, the library's follows it.
    int left = 0;
    if (m_node->Ioctl(WDIOC_GETTIMELEFT, &left) == 0 && left >= 0 && left < period)
        m_deadlineMs = now + static_cast<std::int64_t>(left) * 1000;
    return true;
}

// As the kernel's document says: the card disabled, then the magic close ('V' just before the
// close) that tells the driver the stop is meant. A device with nowayout stays open and alive.
bool Watchdog::Disarm() {
    if (!m_node)
        return true;
    if (m_facts.nowayout) {
        m_lastPingMs = 0;
        KeepUnstoppableAlive();
        return true;
    }
    int options = WDIOS_DISABLECARD;
    const int disabled = m_node->Ioctl(WDIOC_SETOPTIONS, &options); // not every driver has it
    const int error = m_node->Write("V", 1);
    m_node.reset();
    if (error != 0)
        return Fail("the magic close was refused, the watchdog may still run", error);
    if (disabled != 0 && disabled != ENOTTY && disabled != EINVAL && disabled != EOPNOTSUPP)
        ReportOnce("watchdog " + m_path + ": WDIOS_DISABLECARD refused: " + std::strerror(disabled) +
                   "; stopped by the magic close");
    return true;
}

} // namespace qv::hw
