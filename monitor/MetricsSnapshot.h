#pragma once
// What one poll knew of the machine, for the metrics file: the driver's readings the poll made
// (or the metrics step made where the poll did not need them), the monitor's own error state, the
// watchdog, the mirror set, the SMART verdicts, the status words and the outputs. Plain data: the
// window fills it at the end of the poll and the metrics writer's thread formats it.
#include "devices/common/ChannelTable.h"

#include <cstdint>
#include <string>

namespace qv::monitor {

// A driver reading; absent when it was not made or failed.
struct Reading {
    bool read = false;
    int value = 0;

    void Set(int result, int v) {
        read = result == 1;
        value = read ? v : 0;
    }
    bool operator==(const Reading&) const = default;
};

struct ChannelMetrics {
    int monitored = 0;
    Reading value; // voltages in mV, temperatures in degrees C, universal inputs 0 or 1
    Reading upper;
    Reading lower;   // voltages only
    Reading event;   // the board's latched event as read by this poll (monitored channels)
    int inError = 0; // failed since start or the last Reset
    bool operator==(const ChannelMetrics&) const = default;
};

struct SmartDiskMetrics {
    int present = 0;
    int checked = 0; // the list shows the disk's last check
    int status = 0;  // of the last check: 0 "No Error", 1 "Error", 2 "Not Support"
    std::string model;
    bool operator==(const SmartDiskMetrics&) const = default;
};

struct MetricsSnapshot {
    ChannelMetrics channel[kChannelCount];
    int errorPeriod = 0; // from the first failure until Reset
    Reading watchdogRunning;
    int watchdogPeriodSeconds = 0;
    std::int64_t msSinceReload = -1; // milliseconds, rounded; -1: not reloaded yet
    int mirrorDriver = 0;
    Reading mirrorArray;
    Reading diskKind[2];
    Reading diskState[2];
    Reading activeDisk;
    SmartDiskMetrics smart[2];
    std::uint16_t err = 0;  // the status record's ERR word as stations read it (masked by ERRM)
    std::uint16_t errm = 0; // a bit per monitored item
    Reading alarm;
    Reading lamp;
    Reading dout;
};

} // namespace qv::monitor
