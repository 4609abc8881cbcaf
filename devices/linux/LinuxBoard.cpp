// The Linux board: opening, the voltages and temperatures, and the events of every channel.
#include "LinuxBoard.h"

#include "Report.h"
#include "devices/sim/ChannelTable.h"

#include <sys/stat.h>

namespace qv::hw {
namespace {

using qv::sim::ChannelAt;
using qv::sim::ChannelKind;

constexpr int kChannelCount = 15;
constexpr int kInput1Channel = 9;
constexpr int kWatchdogChannel = 11;

bool IsChannel(int channel) {
    return channel >= 0 && channel < kChannelCount;
}

bool IsKind(int channel, ChannelKind kind) {
    return IsChannel(channel) && ChannelAt(channel).kind == kind;
}

} // namespace

LinuxBoard::LinuxBoard(BoardDescription description, std::string file, BoardSeams seams)
    : m_description(std::move(description)), m_file(std::move(file)), m_seams(std::move(seams)),
      m_sysfs(m_seams.sysfsRoot), m_lines(*m_seams.gpio, m_description.lines),
      m_watchdog(m_description.watchdog ? m_seams.watchdogOpener.get() : nullptr,
                 m_description.watchdog ? m_description.watchdog->name : std::string(), m_seams.nowMs) {}

LinuxBoard::~LinuxBoard() = default;

bool LinuxBoard::Refuse(const DescriptionFault& fault) {
    ReportOnce(DescribeFault(m_file, fault));
    return false;
}

// The kernel objects of the monitoring driver, looked up at the first open that finds them all;
// until then every open fails and tells why (a module loaded late is found at a retry).
bool LinuxBoard::ResolveDriver() {
    if (m_driverResolved)
        return true;
    std::map<int, HwmonSensor> sensors;
    for (const auto& [channel, entry] : m_description.sensors) {
        std::string fault;
        const std::optional<HwmonSensor> s =
            ResolveSensor(m_sysfs, entry, IsKind(channel, ChannelKind::Temperature), fault);
        if (!s)
            return Refuse({entry.line, fault});
        sensors.emplace(channel, *s);
    }
    DescriptionFault fault;
    if (!m_lines.Check(fault))
        return Refuse(fault);
    if (m_description.watchdog && m_description.record.empty()) {
        struct stat st {};
        if (::stat(m_description.watchdog->name.c_str(), &st) != 0)
            return Refuse({m_description.watchdog->line,
                           "watchdog device " + m_description.watchdog->name + " not found"});
    }
    m_sensors = std::move(sensors);
    m_driverResolved = true;
    return true;
}

void LinuxBoard::BeginPoll() {
    const Lock lock(m_mutex);
    m_sysfs.BeginPoll();
}

void LinuxBoard::EndPoll() {
    const Lock lock(m_mutex);
    m_sysfs.EndPoll();
}

bool LinuxBoard::OpenDriver() {
    const Lock lock(m_mutex);
    return ResolveDriver();
}

bool LinuxBoard::Version(int& major, int& minor) {
    major = kBackendMajor;
    minor = kBackendMinor;
    return true;
}

const HwmonSensor* LinuxBoard::Sensor(int channel) const {
    const auto s = m_sensors.find(channel);
    return s == m_sensors.end() ? nullptr : &s->second;
}

// The monitor only sees a call that failed and keeps showing the last value: a channel file that
// cannot be read (a chip's module unloaded, garbage in it) is told once, as the channel is then
// not watched. A judgement that could do without the file says how it was made instead.
bool LinuxBoard::Told(bool done, const std::string& unreadable, int channel) const {
    if (!unreadable.empty())
        ReportOnce(m_sysfs.Path(unreadable) + " cannot be read" +
                   (done ? std::string("; channel ") + ChannelAt(channel).alias +
                               " is judged by its reading and limits"
                         : std::string()));
    return done;
}

bool LinuxBoard::Volt(int channel, int& mv) {
    const Lock lock(m_mutex);
    const HwmonSensor* s = IsKind(channel, ChannelKind::Voltage) ? Sensor(channel) : nullptr;
    std::string unreadable;
    return s && Told(ReadValue(m_sysfs, *s, mv, unreadable), unreadable, channel);
}

bool LinuxBoard::VoltLimits(int channel, int& upper, int& lower) {
    const Lock lock(m_mutex);
    const HwmonSensor* s = IsKind(channel, ChannelKind::Voltage) ? Sensor(channel) : nullptr;
    std::string unreadable;
    return s && Told(ReadLimits(m_sysfs, *s, upper, lower, unreadable), unreadable, channel);
}

bool LinuxBoard::Temp(int channel, int& celsius) {
    const Lock lock(m_mutex);
    const HwmonSensor* s = IsKind(channel, ChannelKind::Temperature) ? Sensor(channel) : nullptr;
    std::string unreadable;
    return s && Told(ReadValue(m_sysfs, *s, celsius, unreadable), unreadable, channel);
}

bool LinuxBoard::TempLimit(int channel, int& upper) {
    const Lock lock(m_mutex);
    const HwmonSensor* s = IsKind(channel, ChannelKind::Temperature) ? Sensor(channel) : nullptr;
    int unused = 0;
    std::string unreadable;
    return s && Told(ReadLimits(m_sysfs, *s, upper, unused, unreadable), unreadable, channel);
}

std::optional<bool> LinuxBoard::FailingNow(int channel) {
    switch (ChannelAt(channel).kind) {
    case ChannelKind::Voltage:
    case ChannelKind::Temperature: {
        const HwmonSensor* s = Sensor(channel);
        bool failing = false;
        std::string unreadable;
        if (!s || !Told(ReadFailing(m_sysfs, *s, failing, unreadable), unreadable, channel))
            return std::nullopt;
        return failing;
    }
    case ChannelKind::Input: {
        const int input = channel - kInput1Channel;
        int level = 0;
        if (!m_lines.Get(input == 0 ? LineRole::Input1 : LineRole::Input2, level))
            return std::nullopt;
        return level != 0 && m_inputMask[static_cast<std::size_t>(input)] == 0;
    }
    case ChannelKind::Backlight: {
        int level = 0;
        if (!m_lines.Get(LineRole::BacklightFailure, level))
            return std::nullopt;
        return level != 0;
    }
    case ChannelKind::Watchdog: // latched by the countdown running out
    case ChannelKind::Manual:   // the mirror and SMART channels are the monitor's own
        return false;
    }
    return std::nullopt;
}

bool LinuxBoard::Event(int channel, int& state) {
    if (!IsChannel(channel))
        return false;
    const Lock lock(m_mutex);
    if (channel == kWatchdogChannel)
        SettleWatchdog();
    const std::optional<bool> failing = FailingNow(channel);
    if (!failing)
        return false;
    bool& latched = m_latched[static_cast<std::size_t>(channel)];
    latched = latched || *failing;
    state = latched ? 1 : 0;
    return true;
}

bool LinuxBoard::ClearEvent(int channel) {
    if (!IsChannel(channel))
        return false;
    const Lock lock(m_mutex);
    if (channel == kWatchdogChannel) {
        SettleWatchdog();
        m_watchdog.ClearTimeout();
    }
    m_latched[static_cast<std::size_t>(channel)] = FailingNow(channel).value_or(false);
    return true;
}

} // namespace qv::hw
