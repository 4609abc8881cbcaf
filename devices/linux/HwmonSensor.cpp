/*
 * Turns the files of one voltage or temperature channel into a value, its limits and a verdict.
 * ResolveSensor finds the chip, checks the files and settles where limits and verdict come from;
 * the read functions then work from the HwmonSensor without searching for the chip again. Input
 * and chip limits both pass through ChannelValue, so they compare in the same unit.
 */
#include "HwmonSensor.h"

#include "HwmonChips.h"

#include <algorithm>
#include <cmath>

namespace qv::hw {
namespace {

// Keeps the first name and never clears it, so a caller that reuses the string must empty it
// before the next read.
std::optional<long long> ReadFile(const SysfsTree& sysfs, const SysfsFile& file, std::string& unreadable) {
    const std::optional<long long> raw = sysfs.ReadNumber(file);
    if (!raw && unreadable.empty())
        unreadable = file.Relative();
    return raw;
}

std::optional<int> ChipLimit(const SysfsTree& sysfs, const HwmonSensor& s, const SysfsFile& file,
                             std::string& unreadable) {
    const std::optional<long long> raw = ReadFile(sysfs, file, unreadable);
    if (!raw)
        return std::nullopt;
    return ChannelValue(*raw, s.temperature, s.scale, s.offset);
}

} // namespace

int ChannelValue(long long reading, bool temperature, double scale, double offset) {
    const double unit = temperature ? static_cast<double>(reading) / 1000.0 : static_cast<double>(reading);
    // The clamp keeps the rounded value within int. Halves round away from zero: 45500 m°C at
    // scale 1 and offset 0 is 45.5, shown as 46.
    const double value = std::clamp(unit * scale + offset, -1e9, 1e9);
    return static_cast<int>(std::lround(value));
}

std::optional<HwmonSensor> ResolveSensor(const SysfsTree& sysfs, const SensorEntry& entry, bool temperature,
                                         std::string& fault) {
    const std::optional<HwmonChip> chip = FindHwmonChip(sysfs, entry.chip, fault);
    if (!chip)
        return std::nullopt;
    HwmonSensor s;
    s.temperature = temperature;
    s.input = entry.input;
    // Builds the paths from s.input, which must be set before this.
    MoveSensor(s, *chip);
    s.scale = entry.scale;
    s.offset = entry.offset;
    s.min = entry.min;
    s.max = entry.max;
    const auto missing = [&](const std::string& file, const char* option) {
        fault = "chip \"" + entry.chip + "\" has no " + file;
        if (option)
            fault += std::string("; give ") + option + "= in the description";
        return std::nullopt;
    };
    if (!sysfs.Exists(s.base + "_input"))
        return missing(entry.input + "_input", nullptr);
    if (!s.max && !sysfs.Exists(s.base + "_max"))
        return missing(entry.input + "_max", "max");
    if (!temperature && !s.min && !sysfs.Exists(s.base + "_min"))
        return missing(entry.input + "_min", "min");
    // One limit from the description is enough to make this false: a voltage with max given and
    // min from the chip is judged by comparing, as the chip's alarm knows nothing of the given
    // max.
    s.chipLimits = !s.max && (temperature || !s.min);
    s.alarmFile = s.chipLimits && sysfs.Exists(s.base + "_alarm");
    return s;
}

void MoveSensor(HwmonSensor& s, const HwmonChip& chip) {
    s.chip = chip;
    s.base = chip.folder + "/" + s.input;
    s.inputFile = SysfsFile(s.base + "_input");
    s.maxFile = SysfsFile(s.base + "_max");
    s.minFile = SysfsFile(s.base + "_min");
    s.alarmName = SysfsFile(s.base + "_alarm");
    // The stamp was taken for the former place and does not carry over.
    s.chipHeldAt = 0;
}

bool ReadValue(const SysfsTree& sysfs, const HwmonSensor& s, int& value, std::string& unreadable) {
    const std::optional<long long> raw = ReadFile(sysfs, s.inputFile, unreadable);
    if (!raw)
        return false;
    value = ChannelValue(*raw, s.temperature, s.scale, s.offset);
    return true;
}

bool ReadLimits(const SysfsTree& sysfs, const HwmonSensor& s, int& upper, int& lower,
                std::string& unreadable) {
    // A limit from the description is already in the channel's unit and is used as it stands;
    // scale and offset apply only to the chip's.
    const std::optional<int> max = s.max ? s.max : ChipLimit(sysfs, s, s.maxFile, unreadable);
    if (!max)
        return false;
    if (s.temperature) {
        upper = *max;
        return true;
    }
    const std::optional<int> min = s.min ? s.min : ChipLimit(sysfs, s, s.minFile, unreadable);
    if (!min)
        return false;
    // A negative scale (a negative rail) turns the chip's limits round.
    upper = std::max(*max, *min);
    // With scale -1, chip limits 10800 and 13200 become -10800 and -13200: upper is -10800, lower
    // -13200.
    lower = std::min(*max, *min);
    return true;
}

bool ReadFailing(const SysfsTree& sysfs, const HwmonSensor& s, bool& failing, std::string& unreadable) {
    int value = 0, upper = 0, lower = 0;
    if (!ReadValue(sysfs, s, value, unreadable))
        return false;
    if (s.alarmFile) {
        if (const std::optional<long long> alarm = ReadFile(sysfs, s.alarmName, unreadable)) {
            failing = *alarm != 0;
            return true;
        }
    }
    if (!ReadLimits(sysfs, s, upper, lower, unreadable))
        return false;
    // A value equal to a limit still passes: with upper 70, 70 is good and 71 fails. For a
    // temperature, lower is still the 0 set above, so it must not be compared; -5 would fail.
    failing = value > upper || (!s.temperature && value < lower);
    return true;
}

} // namespace qv::hw
