#pragma once
// One voltage or temperature channel on a hwmon chip: inN_input in mV, tempN_input in m°C (shown
// in °C), each as reading x scale + offset. The limits come from the description where it gives
// them, else from the chip's inN_min / inN_max / tempN_max; the channel fails by the chip's own
// *_alarm file where it has one and its limits are the chip's, otherwise by comparing. An input
// that cannot be read fails every call of the channel, its event too: a channel is never judged
// without its reading.
#include "BoardDescription.h"
#include "HwmonChips.h"
#include "SysfsTree.h"

#include <optional>
#include <string>

namespace qv::hw {

struct HwmonSensor {
    bool temperature = false;
    HwmonChip chip;
    std::string input; // "in1"
    std::string base;  // "class/hwmon/hwmon2/in1": the chip folder and the input's prefix
    // base's files, named once rather than at every read
    SysfsFile inputFile; // base_input
    SysfsFile maxFile;
    SysfsFile minFile;
    SysfsFile alarmName;
    double scale = 1.0;
    double offset = 0.0;
    std::optional<int> min; // from the description
    std::optional<int> max;
    bool chipLimits = false;      // the limits in force are the chip's files
    bool alarmFile = false;       // and the chip has base_alarm
    unsigned long chipHeldAt = 0; // the sysfs kept stamp at which its chip was found in place
};

// The chip's reading (mV or m°C) as the channel's value (mV or °C), rounded.
int ChannelValue(long long reading, bool temperature, double scale, double offset);

// The chip found again under another number: base and its files follow it.
void MoveSensor(HwmonSensor& s, const HwmonChip& chip);

// Finds the chip and checks the files the channel needs; nullopt with the reason in fault.
std::optional<HwmonSensor> ResolveSensor(const SysfsTree& sysfs, const SensorEntry& entry, bool temperature,
                                         std::string& fault);

// Each read names in unreadable the first of the channel's files it could not read (below the
// tree), or leaves it empty.
bool ReadValue(const SysfsTree& sysfs, const HwmonSensor& s, int& value, std::string& unreadable);
// Temperatures have no lower limit: lower is left alone.
bool ReadLimits(const SysfsTree& sysfs, const HwmonSensor& s, int& upper, int& lower,
                std::string& unreadable);
// The input must be read; an alarm file that cannot be read gives way to comparing reading and
// limits: it is named in unreadable, and the channel is still judged.
bool ReadFailing(const SysfsTree& sysfs, const HwmonSensor& s, bool& failing, std::string& unreadable);

} // namespace qv::hw
