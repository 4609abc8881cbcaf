/*
 * Lists the hwmon entries of a sysfs tree, works out the bus part of each chip's full name, and
 * finds a chip by name or by identity. HwmonChips builds the list; FindHwmonChip picks from it by
 * the description's text, FindSameChip by the name and device of a chip found earlier.
 * SensorsBusName chooses a name parser by subsystem, or tries them in turn when that is unknown.
 * No list is kept between calls: a search reads the tree again, while HoldsChip reads just one
 * entry.
 */
#include "HwmonChips.h"

#include <cstdio>

namespace qv::hw {
namespace {

// Eight digits at most, so the value fits 32 bits. On false, out may hold the part already read:
// "1g" leaves 1.
bool ParseHex(const std::string& s, unsigned& out) {
    if (s.empty() || s.size() > 8)
        return false;
    out = 0;
    for (char c : s) {
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0)
            return false;
        out = out * 16 + static_cast<unsigned>(d);
    }
    return true;
}

// The digit test keeps out signs and blanks, which stoul would accept, and nine digits at most
// keep the value within unsigned, so stoul cannot throw.
bool ParseDecimal(const std::string& s, unsigned& out) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = static_cast<unsigned>(std::stoul(s));
    return true;
}

// digits is the least width, filled with zeros; a larger value is printed whole.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

// Packs domain, bus, five bits of slot and three of function into one number: "0000:00:18.3" gives
// (0x18 << 3) + 3 = 0xc3, so "pci-00c3". The length is tested first, so the fixed positions exist;
// the bounds on slot and function keep the fields from running into each other.
std::optional<std::string> PciName(const std::string& device) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // domain:bus:slot.function
    if (device.size() == 12 && device[4] == ':' && device[7] == ':' && device[10] == '.' &&
        ParseHex(device.substr(0, 4), a) && ParseHex(device.substr(5, 2), b) &&
        ParseHex(device.substr(8, 2), c) && ParseHex(device.substr(11, 1), d) && c < 32 && d < 8)
        return "pci-" + Hex((a << 16) + (b << 8) + (c << 3) + d, 4);
    return std::nullopt;
}

std::optional<std::string> I2cName(const std::string& device) {
    unsigned bus = 0, address = 0;
    // bus-address
    const auto dash = device.find('-');
    // Exactly four hex digits must follow the dash; "0-0048" gives address 0x48, printed as "48".
    if (dash != std::string::npos && device.size() == dash + 5 && ParseDecimal(device.substr(0, dash), bus) &&
        ParseHex(device.substr(dash + 1), address))
        return "i2c-" + std::to_string(bus) + "-" + Hex(address, 2);
    return std::nullopt;
}

std::optional<std::string> SpiName(const std::string& device) {
    unsigned bus = 0, select = 0;
    // spiBUS.CHIPSELECT
    const auto dot = device.find('.');
    // The prefix test puts the dot at position 3 or later, so dot - 3 cannot wrap. "spi.1" leaves
    // an empty bus number, which ParseDecimal refuses.
    if (device.rfind("spi", 0) == 0 && dot != std::string::npos &&
        ParseDecimal(device.substr(3, dot - 3), bus) && ParseDecimal(device.substr(dot + 1), select))
        return "spi-" + std::to_string(bus) + "-" + std::to_string(select);
    return std::nullopt;
}

std::optional<std::string> AcpiName(const std::string& device) {
    unsigned number = 0;
    // HID:INSTANCE
    const auto colon = device.rfind(':');
    // Only one colon is allowed, which keeps out names of the PCI form. The instance is read as
    // hex and printed as decimal: "LNXTHERM:0a" gives "acpi-10".
    if (colon != std::string::npos && colon > 0 && device.find(':') == colon &&
        ParseHex(device.substr(colon + 1), number))
        return "acpi-" + std::to_string(number);
    return std::nullopt;
}

// Platform devices count as ISA: their number, or 0 for a device without one.
std::string PlatformName(const std::string& device) {
    unsigned number = 0;
    // The number is decimal in the device name and hex in the result: 656 becomes 0290.
    const auto dot = device.rfind('.');
    if (dot != std::string::npos && dot > 0 && ParseDecimal(device.substr(dot + 1), number))
        return "isa-" + Hex(number, 4);
    return "isa-0000";
}

} // namespace

std::optional<std::string> SensorsBusName(const std::string& device, const std::string& subsystem) {
    if (subsystem == "pci")
        return PciName(device);
    if (subsystem == "i2c")
        return I2cName(device);
    if (subsystem == "spi")
        return SpiName(device);
    if (subsystem == "acpi")
        return AcpiName(device);
    if (subsystem == "platform" || subsystem == "of_platform")
        return PlatformName(device);
    // A known bus of another kind gets no name; guessing by form would end in PlatformName.
    if (!subsystem.empty())
        return std::nullopt;
    // Without its bus (a recorded tree), the name's form tells it.
    if (auto name = PciName(device))
        return name;
    if (auto name = I2cName(device))
        return name;
    if (auto name = SpiName(device))
        return name;
    if (auto name = AcpiName(device))
        return name;
    // Must stay last, as it accepts whatever name it is given.
    return PlatformName(device);
}

std::vector<HwmonChip> HwmonChips(const SysfsTree& sysfs) {
    std::vector<HwmonChip> chips;
    for (const std::string& number : sysfs.List("class/hwmon")) {
        HwmonChip c;
        c.entry = "class/hwmon/" + number;
        c.folder = sysfs.Exists(c.entry + "/name") ? c.entry : c.entry + "/device";
        const std::optional<std::string> name = sysfs.ReadText(c.folder + "/name");
        if (!name)
            continue;
        c.name = *name;
        // The link's text is kept as the chip's identity, while the bus part is made from the name
        // it leads to. When no bus part can be made, bus stays empty and the chip is found by its
        // short name only.
        c.device = sysfs.LinkText(c.entry + "/device");
        if (!c.device)
            c.bus = "virtual-0";
        else if (const std::optional<std::string> device = sysfs.LinkName(c.entry + "/device"))
            c.bus = SensorsBusName(*device, sysfs.LinkName(c.entry + "/device/subsystem").value_or(""));
        chips.push_back(c);
    }
    return chips;
}

std::optional<HwmonChip> FindHwmonChip(const SysfsTree& sysfs, const std::string& chip, std::string& fault) {
    // A dash means the full name, compared with name, dash and bus: "nct6775" + "-" + "isa-0290".
    const bool full = chip.find('-') != std::string::npos;
    std::vector<HwmonChip> found;
    for (const HwmonChip& c : HwmonChips(sysfs))
        if (full ? c.bus && c.name + "-" + *c.bus == chip : c.name == chip)
            found.push_back(c);
    if (found.size() == 1)
        return found.front();
    if (found.empty()) {
        fault = "chip \"" + chip + "\" not found in " + sysfs.Path("class/hwmon");
        return std::nullopt;
    }
    // Several matches are not chosen between; the message lists their full names, with "?" for a
    // chip without a bus part.
    fault = "chip \"" + chip + "\" is " + std::to_string(found.size()) +
            " chips here; name one as sensors does (";
    for (std::size_t i = 0; i < found.size(); ++i)
        fault += (i ? ", " : "") + found[i].name + "-" + found[i].bus.value_or("?");
    fault += ")";
    return std::nullopt;
}

// A name that cannot be read equals no chip's name. For a virtual chip both devices are nullopt,
// which compare equal.
bool HoldsChip(const SysfsTree& sysfs, const HwmonChip& chip) {
    return sysfs.ReadText(chip.folder + "/name") == chip.name &&
           sysfs.LinkText(chip.entry + "/device") == chip.device;
}

std::optional<HwmonChip> FindSameChip(const SysfsTree& sysfs, const HwmonChip& chip) {
    std::optional<HwmonChip> same;
    for (const HwmonChip& c : HwmonChips(sysfs)) {
        if (c.name != chip.name || c.device != chip.device)
            continue;
        if (same)
            return std::nullopt; // two chips without a device by one name: neither is surely it
        same = c;
    }
    return same;
}

} // namespace qv::hw
