/*
 * Finds the folder below class/hwmon that belongs to a chip name. FindHwmonChip goes through the
 * list made by Chips, where SensorsBusName has turned the device link into a bus part, and
 * compares the name alone or name and bus together. Unless exactly one chip matches, the result is
 * nullopt and fault says why.
 */
#include "HwmonChips.h"

#include <cstdio>
#include <vector>

namespace qv::hw {
namespace {

// Takes lower-case digits only, and at most 8, which fit 32 bits. "1f" gives 1, then 1 * 16 + 15 =
// 31.
bool ParseHex(const std::string& s, unsigned& out) {
    if (s.empty() || s.size() > 8)
        return false;
    out = 0;
    for (char c : s) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0)
            return false;
        out = out * 16 + static_cast<unsigned>(d);
    }
    return true;
}

bool ParseDecimal(const std::string& s, unsigned& out) {
    // Nine digits stay below the range of unsigned, so stoul cannot throw.
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = static_cast<unsigned>(std::stoul(s));
    return true;
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    // digits is the least width: 0x290 becomes 0290 at 4, and a longer value is not cut.
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

struct Chip {
    std::string folder;
    std::string name;
    std::optional<std::string> bus;
};

std::vector<Chip> Chips(const SysfsTree& sysfs) {
    std::vector<Chip> chips;
    for (const std::string& entry : sysfs.List("class/hwmon")) {
        const std::string base = "class/hwmon/" + entry;
        Chip c;
        // The name file lies in the chip's own folder or in its device folder.
        c.folder = sysfs.Exists(base + "/name") ? base : base + "/device";
        const std::optional<std::string> name = sysfs.ReadText(c.folder + "/name");
        if (!name)
            continue;
        c.name = *name;
        // Without a device link bus stays empty, and the chip can be found by its bare name only.
        if (const std::optional<std::string> device = sysfs.LinkName(base + "/device"))
            c.bus = SensorsBusName(*device);
        chips.push_back(c);
    }
    return chips;
}

} // namespace

// 0000:00:18.3 gives (0x18 << 3) + 3 = 0xc3, so pci-00c3; 0-002d gives i2c-0-2d; nct6775.656 gives
// isa-0290, as 656 is 0x290.
std::optional<std::string> SensorsBusName(const std::string& device) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // PCI: domain:bus:slot.function
    if (device.size() == 12 && device[4] == ':' && device[7] == ':' && device[10] == '.' &&
        ParseHex(device.substr(0, 4), a) && ParseHex(device.substr(5, 2), b) &&
        ParseHex(device.substr(8, 2), c) && ParseHex(device.substr(11, 1), d) && c < 32 && d < 8)
        return "pci-" + Hex((a << 16) + (b << 8) + (c << 3) + d, 4);
    // I2C: bus-address
    if (const auto dash = device.find('-'); dash != std::string::npos && device.size() == dash + 5 &&
                                            ParseDecimal(device.substr(0, dash), a) &&
                                            ParseHex(device.substr(dash + 1), b))
        return "i2c-" + std::to_string(a) + "-" + Hex(b, 2);
    // Platform (ISA) devices: name.number
    if (const auto dot = device.rfind('.');
        dot != std::string::npos && dot > 0 && ParseDecimal(device.substr(dot + 1), a))
        return "isa-" + Hex(a, 4);
    return std::nullopt;
}

std::optional<std::string> FindHwmonChip(const SysfsTree& sysfs, const std::string& chip,
                                         std::string& fault) {
    // A dash marks the full form with the bus.
    const bool full = chip.find('-') != std::string::npos;
    std::vector<Chip> found;
    for (const Chip& c : Chips(sysfs))
        if (full ? c.bus && c.name + "-" + *c.bus == chip : c.name == chip)
            found.push_back(c);
    if (found.size() == 1)
        return found.front().folder;
    if (found.empty()) {
        fault = "chip \"" + chip + "\" not found in " + sysfs.Path("class/hwmon");
        return std::nullopt;
    }
    fault = "chip \"" + chip + "\" is " + std::to_string(found.size()) +
            " chips here; name one as sensors does (";
    for (std::size_t i = 0; i < found.size(); ++i)
        fault += (i ? ", " : "") + found[i].name + "-" + found[i].bus.value_or("?");
    fault += ")";
    return std::nullopt;
}

} // namespace qv::hw
