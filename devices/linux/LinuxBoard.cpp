// The Linux board: opening, the voltages and temperatures, and the events of every channel.
#include "LinuxBoard.h"

#include "Report.h"
#include "devices/common/ChannelTable.h"

#include <sys/stat.h>

namespace qv::hw {
namespace {

using qv::ChannelAt;
using qv::ChannelKind;

using qv::ChannelIs;
using qv::IsChannel;
using qv::kWatchdogChannel;

bool IsKind(int channel, ChannelKind kind) {
    return ChannelIs(channel, kind);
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
    std::vector<DescriptionFault> unreachable;
    if (!m_lines.Check(fault, unreachable))
        return Refuse(fault);
    for (const DescriptionFault& chip : unreachable)
        ReportOnce(DescribeFault(m_file, chip));
    if (m_description.watchdog && m_description.record.empty()) {
        struct stat st {};
        if (::stat(m_description.watchdog->name.c_str(), &st) != 0)
            return Refuse({m_description.watchdog->line,
                           "watchdog device " + m_description.watchdog->name + " not found"});
    }
    m_sensors = std::move(sensors);
    m_watchdog.SetFacts(ReadWatchdogFacts());
    m_driverResolved = true;
    return true;
}

void LinuxBoard::BeginPoll() {
    const Lock lock(m_mutex);
    m_sysfs.BeginPoll();
    m_lines.BeginPoll();
}

void LinuxBoard::EndPoll() {
    const Lock lock(m_mutex);
    m_sysfs.EndPoll();
    m_lines.EndPoll();
}

// /dev/watchdog is the first device's old name; /dev/watchdogN is watchdogN.
WatchdogFacts LinuxBoard::ReadWatchdogFacts() const {
    WatchdogFacts facts;
    if (!m_description.watchdog)
        return facts;
    std::string name = m_description.watchdog->name.substr(m_description.watchdog->name.rfind('/') + 1);
    if (name == "watchdog")
        name = "watchdog0";
    const std::string folder = "class/watchdog/" + name;
    facts.nowayout = m_sysfs.ReadNumber(folder + "/nowayout").value_or(0) != 0;
    if (const std::optional<long long> status = m_sysfs.ReadNumber(folder + "/bootstatus"))
        facts.bootStatus = static_cast<int>(*status);
    return facts;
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

HwmonSensor* LinuxBoard::Sensor(int channel) {
    const auto s = m_sensors.find(channel);
    return s == m_sensors.end() ? nullptr : &s->second;
}

// The monitor only sees a call that failed and keeps showing the last value: a channel file that
// cannot be read (a chip's module unloaded, a chip that stopped answering, garbage in it) fails
// the channel's calls at every poll, and is told once. A judgement that could do without the
// file says how it was made instead.
bool LinuxBoard::Told(bool done, const std::string& unreadable, int channel) const {
    if (unreadable.empty())
        return done;
    const std::string alias = ChannelAt(channel).alias;
    ReportOnce(m_sysfs.Path(unreadable) + " cannot be read; " +
               (done ? "channel " + alias + " is judged by its reading and limits"
                     : "the driver calls of channel " + alias + " fail until it can be read"));
    return done;
}

// The chip's name and device are read again only when a kept file was opened or let go since
// they were last found the chip's (the kept stamp moved): a kept file that still reads is the
// node it was opened on (SysfsTree::KeptStamp), and a chip that leaves its number takes its
// nodes with it. Outside a poll (the settings program, tests) they are read at every call.
bool LinuxBoard::FollowChip(HwmonSensor& s, bool afterFailedRead) {
    if (!afterFailedRead && m_sysfs.PollStamp() != 0 && s.chipHeldAt == m_sysfs.KeptStamp())
        return true;
    if (!afterFailedRead && ChipInPlace(s))
        return true;
    s.chipHeldAt = 0;
    const std::optional<HwmonChip> same = FindSameChip(m_sysfs, s.chip);
    const std::string which = "chip " + s.chip.name + " (" + s.chip.device.value_or("no device") + ")";
    if (!same) {
        ReportOnce(which + " is no longer in " + m_sysfs.Path("class/hwmon") +
                   "; its channels fail until it is back");
        return false;
    }
    if (same->entry != s.chip.entry) {
        ReportOnce(which + " moved from " + s.chip.entry + " to " + same->entry);
        for (auto& [channel, sensor] : m_sensors)
            if (sensor.chip.entry == s.chip.entry && sensor.chip.name == s.chip.name)
                MoveSensor(sensor, *same);
    }
    return true;
}

bool LinuxBoard::ChipInPlace(HwmonSensor& s) {
    if (!HoldsChip(m_sysfs, s.chip))
        return false;
    // Found in place now, for every channel of the chip.
    const unsigned long kept = m_sysfs.KeptStamp();
    for (auto& [channel, sensor] : m_sensors)
        if (sensor.chip.entry == s.chip.entry && sensor.chip.name == s.chip.name &&
            sensor.chip.device == s.chip.device)
            sensor.chipHeldAt = kept;
    return true;
}

template <class Read> bool LinuxBoard::ReadSensor(int channel, bool temperature, const Read& read) {
    HwmonSensor* s = IsKind(channel, temperature ? ChannelKind::Temperature : ChannelKind::Voltage)
                         ? Sensor(channel)
                         : nullptr;
    if (!s || !FollowChip(*s, false))
        return false;
    std::string unreadable;
    // A file opened in the read (its first read, or its kept file failed) may be another chip's
    // when the chip left its number after the check: the chip is checked again, after the open.
    const unsigned long kept = m_sysfs.KeptStamp();
    if (read(*s, unreadable) && (m_sysfs.KeptStamp() == kept || ChipInPlace(*s)))
        return Told(true, unreadable, channel);
    // The chip may have gone between the check and the read.
    const std::string first = unreadable;
    unreadable.clear();
    if (FollowChip(*s, true) && read(*s, unreadable))
        return Told(true, unreadable, channel);
    return Told(false, unreadable.empty() ? first : unreadable, channel);
}

bool LinuxBoard::Reading(dev::Call, int channel, int& value) {
    const Lock lock(m_mutex);
    return ReadSensor(channel, IsKind(channel, ChannelKind::Temperature),
                      [&](const HwmonSensor& s, std::string& unreadable) {
                          return ReadValue(m_sysfs, s, value, unreadable);
                      });
}

bool LinuxBoard::Limits(dev::Call, int channel, int& upper, int& lower) {
    const Lock lock(m_mutex);
    return ReadSensor(channel, IsKind(channel, ChannelKind::Temperature),
                      [&](const HwmonSensor& s, std::string& unreadable) {
                          return ReadLimits(m_sysfs, s, upper, lower, unreadable);
                      });
}

std::optional<bool> LinuxBoard::NotDescribed(const char* what, const char* name, int channel) {
    bool& told = m_undescribedTold[static_cast<std::size_t>(channel)];
    if (!told)
        ReportOnce(std::string(what) + " " + name + " is not in " + m_file + ": the events of channel " +
                   ChannelAt(channel).name +
                   " fail (its monitoring is to be switched off where the board has no such part)");
    told = true;
    return std::nullopt;
}

std::optional<bool> LinuxBoard::FailingNow(int channel) {
    switch (ChannelAt(channel).kind) {
    case ChannelKind::Voltage:
    case ChannelKind::Temperature: {
        if (!Sensor(channel))
            return NotDescribed("channel", ChannelAt(channel).alias, channel);
        bool failing = false;
        if (!ReadSensor(channel, ChannelAt(channel).kind == ChannelKind::Temperature,
                        [&](const HwmonSensor& s, std::string& unreadable) {
                            return ReadFailing(m_sysfs, s, failing, unreadable);
                        }))
            return std::nullopt;
        return failing;
    }
    case ChannelKind::Input: {
        const int input = qv::InputOf(channel) - 1;
        const LineRole role = input == 0 ? LineRole::Input1 : LineRole::Input2;
        if (!m_lines.Has(role))
            return NotDescribed("line", LineRoleKey(role), channel);
        int level = 0;
        if (!m_lines.Get(role, level))
            return std::nullopt;
        return level != 0 && m_inputMask[static_cast<std::size_t>(input)] == 0;
    }
    case ChannelKind::Backlight: {
        if (!m_lines.Has(LineRole::BacklightFailure))
            return NotDescribed("line", LineRoleKey(LineRole::BacklightFailure), channel);
        int level = 0;
        if (!m_lines.Get(LineRole::BacklightFailure, level))
            return std::nullopt;
        return level != 0;
    }
    case ChannelKind::Watchdog: // latched by the countdown running out
    case ChannelKind::Mirror:   // the mirror and SMART channels are the monitor's own
    case ChannelKind::Smart:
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
