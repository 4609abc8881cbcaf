#pragma once
// Finding a hwmon chip as lm-sensors names it: by the chip's name ("nct6775") when only one chip
// has it, or by the full name with bus and address that `sensors` prints, in every bus form:
// "nct6775-isa-0290", "coretemp-isa-0000", "iio_hwmon-isa-0000" (platform devices, with or
// without a number), "k10temp-pci-00c3", "lm75-i2c-0-48", "max31722-spi-0-1",
// "acpitz-acpi-0" and "cpu_thermal-virtual-0" (a chip without a device).
//
// The number of class/hwmon/hwmonN is the kernel's order of registration, not the chip's: a
// driver reloaded while another chip registers comes back under another number, and its old one
// may serve another chip. A chip is therefore kept by its name and its device (where its
// device link points), which stay, and is looked up again by them when its number no longer
// holds it.
#include "SysfsTree.h"

#include <optional>
#include <string>
#include <vector>

namespace qv::hw {

struct HwmonChip {
    std::string entry;                 // "class/hwmon/hwmon2"
    std::string folder;                // where its files are: the entry, or its device/ folder
    std::string name;                  // its name file
    std::optional<std::string> device; // where entry/device points; nullopt for a virtual chip
    std::optional<std::string> bus;    // lm-sensors' bus part, "isa-0290"
};

// The bus part of lm-sensors' full name from the name of the chip's device and its bus
// ("platform", "pci", "i2c", "spi", "acpi"; empty when unknown, then the name's form decides):
// "nct6775.656" -> "isa-0290", "iio-hwmon" -> "isa-0000", "0000:00:18.3" -> "pci-00c3",
// "0-0048" -> "i2c-0-48", "spi0.1" -> "spi-0-1", "LNXTHERM:00" -> "acpi-0"; nullopt for others.
std::optional<std::string> SensorsBusName(const std::string& deviceName, const std::string& subsystem = "");

std::vector<HwmonChip> HwmonChips(const SysfsTree& sysfs);

// The chip the description names; nullopt with the reason in fault.
std::optional<HwmonChip> FindHwmonChip(const SysfsTree& sysfs, const std::string& chip, std::string& fault);

// The entry still holds the chip (its name and device are the chip's).
bool HoldsChip(const SysfsTree& sysfs, const HwmonChip& chip);

// The chip under whatever number it has now; nullopt when it is not there (or, for a chip
// without a device, when its name is not one chip's alone).
std::optional<HwmonChip> FindSameChip(const SysfsTree& sysfs, const HwmonChip& chip);

} // namespace qv::hw
