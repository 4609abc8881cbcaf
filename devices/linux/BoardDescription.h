#pragma once
// The board description file (/etc/qv3820/board.conf, QV_BOARD_CONF): which backend serves the
// device libraries and, for the Linux hardware, which kernel object serves each channel. A small
// INI text; every entry keeps its line so a fault found later (a chip that is not there) can name
// it. The file is outside input: parsing never trusts a length, a number or a name in it.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv::hw {

enum class BackendKind { Sim, Linux };

// A voltage (mV) or temperature (°C) channel on a hwmon chip: reading x scale + offset.
struct SensorEntry {
    int line = 0;
    std::string chip;  // hwmon name ("nct6775") or lm-sensors' full name ("nct6775-isa-0290")
    std::string input; // "in1", "temp2"
    double scale = 1.0;
    double offset = 0.0;
    std::optional<int> min; // used instead of the chip's limit files
    std::optional<int> max;
};

// The digital lines of the board.
enum class LineRole { Alarm, Lamp, Dout, Input1, Input2, BacklightFailure, IdeError };
inline constexpr int kLineRoleCount = 7;
const char* LineRoleKey(LineRole role); // its key in [gpio]

struct LineEntry {
    int line = 0;
    std::string chip; // as libgpiod looks it up: "gpiochip0", a number, a label or a path
    unsigned offset = 0;
    bool activeLow = false;
};

// A name the description gives one kernel object (a device path, a sysfs name), with its line.
struct NamedObject {
    int line = 0;
    std::string name;
};

struct BoardDescription {
    BackendKind backend = BackendKind::Sim;
    std::string sysfs = "/sys";         // where sysfs is mounted (a recorded tree in tests)
    std::string record;                 // tests: the device nodes are files in this folder; empty: real ones
    std::map<int, SensorEntry> sensors; // by channel, 0..8
    std::map<LineRole, LineEntry> lines;
    std::optional<NamedObject> watchdog;             // device node path
    std::optional<NamedObject> backlight;            // name below class/backlight
    std::optional<NamedObject> mirror;               // md array: name below block, /dev path or UUID
    std::array<std::optional<NamedObject>, 2> disks; // master, slave: names below block, or /dev paths
};

// Where a description went wrong: line 0 for the file as a whole.
struct DescriptionFault {
    int line = 0;
    std::string reason;
};

struct ParsedDescription {
    std::optional<BoardDescription> board; // set when the text parsed
    DescriptionFault fault;
};

ParsedDescription ParseBoardDescription(std::string_view text);

// "FILE:LINE: reason" ("FILE: reason" for line 0), as the message names it.
std::string DescribeFault(const std::string& file, const DescriptionFault& fault);

} // namespace qv::hw
