#pragma once
// Finding a hwmon chip as lm-sensors names it: by the chip's name ("nct6775") when only one chip
// has it, or by the full name with bus and address ("nct6775-isa-0290", "k10temp-pci-00c3",
// "lm75-i2c-0-48") that `sensors` prints.
#include "SysfsTree.h"

#include <optional>
#include <string>

namespace qv::hw {

// The bus part of lm-sensors' full name from the name of the chip's device ("nct6775.656" ->
// "isa-0290", "0000:00:18.3" -> "pci-00c3", "0-0048" -> "i2c-0-48"); nullopt for other devices.
std::optional<std::string> SensorsBusName(const std::string& deviceName);

// The folder below the tree's root that holds the chip's files ("class/hwmon/hwmon2", or its
// device/ folder for drivers that keep them there); nullopt with the reason in fault.
std::optional<std::string> FindHwmonChip(const SysfsTree& sysfs, const std::string& chip, std::string& fault);

} // namespace qv::hw
