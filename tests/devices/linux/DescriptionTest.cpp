// The board description: what a good one says, and the message of each broken one (file, line,
// reason), whether the text itself is at fault or the kernel object it names is missing.
#include "LinuxBoardFixture.h"
#include "devices/linux/BoardDescription.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qv::hw::test {
namespace {

// Feeds configuration text to ParseBoardDescription, which gives back either a board or a fault
// with a line and a reason; DescribeFault turns the fault into the message a user reads. The first
// tests need nothing but text, since parsing keeps chip and device names as written and looks none
// of them up. The installed example goes one step further and resolves its parsed names in a
// recorded sysfs tree. The fixture tests at the end write a description with Describe and then
// open parts of a LinuxBoard, which is when a missing chip, line or backlight comes to light.
TEST(DescriptionTest, APanelDescriptionNamesEveryChannelLineAndDevice) {
    const ParsedDescription p =
        ParseBoardDescription(std::string("backend = linux # the hardware\n") + kPanelDescription);
    ASSERT_TRUE(p.board) << p.fault.line << ": " << p.fault.reason;
    const BoardDescription& b = *p.board;
    EXPECT_EQ(b.backend, BackendKind::Linux);
    EXPECT_EQ(b.sysfs, "/sys");
    EXPECT_TRUE(b.record.empty());
    // Channels 0 to 6 are the voltages in the order 3v3, 5v, 12v, -5v, -12v, vcorea, vcoreb; 7 and
    // 8 are the temperatures.
    ASSERT_EQ(b.sensors.size(), 9u);
    EXPECT_EQ(b.sensors.at(2).chip, "nct6775");
    EXPECT_EQ(b.sensors.at(2).input, "in1");
    // The factor from chip reading to channel value: an in1 of 1008 becomes 12096 mV.
    EXPECT_DOUBLE_EQ(b.sensors.at(2).scale, 12.0);
    // Counted in the whole text, so the backend line put in front of kPanelDescription is
    // included.
    EXPECT_EQ(b.sensors.at(2).line, 6);
    EXPECT_EQ(b.sensors.at(8).chip, "coretemp-isa-0000");
    ASSERT_EQ(b.lines.size(), 6u);
    EXPECT_TRUE(b.lines.at(LineRole::Lamp).activeLow);
    EXPECT_FALSE(b.lines.at(LineRole::Alarm).activeLow);
    EXPECT_EQ(b.lines.at(LineRole::Alarm).offset, 3u);
    EXPECT_EQ(b.watchdog->name, "/dev/watchdog");
    EXPECT_EQ(b.backlight->name, "intel_backlight");
    EXPECT_EQ(b.mirror->name, "md0");
    EXPECT_EQ(b.disks[0]->name, "sda");
    EXPECT_EQ(b.disks[1]->name, "sdb");
}

// A sim backend parses without any section. The second literal is split after \xBF because the b,
// a and c of "backend" are hex digits and would otherwise be read as part of the escape.
TEST(DescriptionTest, TheSimulatedBoardNeedsOnlyItsLine) {
    // Also when an editor wrote a byte-order mark before it, with CRLF line ends.
    for (const char* text : {"; a panel without its hardware\nbackend = sim\n", "\xEF\xBB\xBF"
                                                                                "backend = sim\r\n"}) {
        const ParsedDescription p = ParseBoardDescription(text);
        ASSERT_TRUE(p.board) << p.fault.reason;
        EXPECT_EQ(p.board->backend, BackendKind::Sim);
    }
}

// The commented example that ships in install/ says what a panel like the recorded one has.
TEST(DescriptionTest, TheInstalledExampleDescribesTheRecordedPanel) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/install/board.conf.example");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed to open gives an empty text, so this tells an unread file apart from a
    // fault in the description.
    ASSERT_FALSE(text.empty());
    const ParsedDescription p = ParseBoardDescription(text);
    ASSERT_TRUE(p.board) << DescribeFault("board.conf.example", p.fault);
    EXPECT_EQ(p.board->sensors.size(), 9u);
    const SysfsTree panel(RecordedTree("panel"));
    for (const auto& [channel, entry] : p.board->sensors) {
        std::string fault;
        // The flag is true for the temperature channels 7 and 8 and false for the voltages 0 to 6.
        EXPECT_TRUE(ResolveSensor(panel, entry, channel >= 7, fault)) << fault;
    }
    EXPECT_TRUE(panel.Exists("class/backlight/" + p.board->backlight->name + "/bl_power"));
    EXPECT_TRUE(panel.Exists("block/" + p.board->mirror->name + "/md"));
}

TEST(DescriptionTest, BrokenTextsNameTheirLineAndReason) {
    struct Case {
        const char* text;
        // Counted from 1; 0 marks a fault of the whole text, such as a backend named nowhere.
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"backend = linux\ncolour = blue\n", 2, "unknown key \"colour\" in the top part"},
        {"backend = linux\n[gpio]\nbuzzer = gpiochip0 1\n", 3, "unknown key \"buzzer\" in [gpio]"},
        {"backend = linux\n[voltage]\n12v = nct6775 in1\n\n12v = nct6775 in2\n", 5,
         "12v described twice (first at line 3)"},
        {"backend = linux\n[voltage]\ncpu = coretemp temp1\n", 3,
         "unknown key \"cpu\" in [voltage]: the channels are 3v3, 5v, 12v, -5v, -12v, vcorea, vcoreb"},
        {"backend = linux\n[fans]\n", 2, "unknown section [\"fans\"]"},
        {"backend = hardware\n", 1, "backend is sim or linux, not \"hardware\""},
        {"[voltage]\n3v3 = nct6775 in3\n", 0, "no \"backend = sim\" or \"backend = linux\""},
        {"backend = linux\n[voltage]\n12v = nct6775\n", 3, "12v = chip input, for example nct6775 in1"},
        {"backend = linux\n[voltage]\n12v = nct6775 temp1\n", 3, "\"temp1\" is not an input like in1"},
        {"backend = linux\n[voltage]\n12v = nct6775 in1 scale=twelve\n", 3,
         "scale wants a number, not \"twelve\""},
        {"backend = linux\n[voltage]\n12v = nct6775 in1 gain=2\n", 3,
         "unknown option \"gain=2\" (scale=, offset=, min=, max=)"},
        {"backend = linux\n[gpio]\nalarm = gpiochip0 -1\n", 3,
         "alarm = chip line [active-low], for example gpiochip0 5"},
        {"backend = linux\n[gpio]\nalarm = gpiochip0 3\nlamp = gpiochip0 3\n", 4,
         "gpiochip0 line 3 is already alarm (line 3)"},
        {"backend = linux\n[backlight]\ndevice = ../../etc\n", 3, "\"../../etc\" is a name, not a path"},
        {"backend = linux\n[watchdog]\ndevice = watchdog0\n", 3,
         "device names a device by its absolute path"},
        {"backend = linux\nsysfs = sys\n", 2, "sysfs names a folder by its absolute path"},
        {"backend = linux\n[disks]\nthird = sdc\n", 3, "unknown key \"third\" in [disks]"},
        {"backend = linux\n[disks]\nmaster = /etc/passwd\n", 3,
         "\"/etc/passwd\" is a name (sda), a path below /dev (/dev/disk/by-id/...)"},
        {"backend = linux\n[mirror]\narray = /dev/md/../../etc\n", 3,
         "\"/dev/md/../../etc\" is a name (sda), a path below /dev (/dev/disk/by-id/...), /dev/md/NAME or "
         "the "
         "array's UUID"},
        {"backend = linux\n[disks]\nslave = 3f1a2b4c:5d6e7f80:91a2b3c4:d5e6f708\n", 3,
         "\"3f1a2b4c:5d6e7f80:91a2b3c4:d5e6f708\" is an array's UUID, not a disk"},
        {"backend = linux\n[mirror\n", 2, "a section header ends with ]"},
        {"backend = linux\nrecord\n", 2, "expected key = value"},
    };
    for (const Case& c : cases) {
        const ParsedDescription p = ParseBoardDescription(c.text);
        EXPECT_FALSE(p.board) << c.text;
        EXPECT_EQ(DescribeFault("board.conf", p.fault),
                  "board.conf" + (c.line ? ":" + std::to_string(c.line) : std::string()) + ": " + c.reason)
            << c.text;
    }
}

// A description that parses but names what the machine does not have: the open that needs it
// fails and tells file, line and reason on standard error (and syslog).
using DescriptionObjectsTest = LinuxBoardTest;

// The expected numbers count three lines that stand before the body in the file: an entry on the
// body's second line is told as 5, one on its third as 6.
TEST_F(DescriptionObjectsTest, MissingObjectsFailTheirOpenWithTheirMessage) {
    struct Case {
        const char* body;
        // Each row picks the open that needs its missing object: the driver for chips and GPIO
        // lines, the backlight for its device.
        bool (LinuxBoard::*open)();
        const char* message; // after "FILE:" and the line
    };
    const Case cases[] = {
        {"[voltage]\n12v = nct6779 in1\n", &LinuxBoard::OpenDriver, ":5: chip \"nct6779\" not found in "},
        {"[voltage]\n12v = nct6775-isa-0a30 in1\n", &LinuxBoard::OpenDriver,
         ":5: chip \"nct6775-isa-0a30\" not found in "},
        {"[voltage]\n12v = nct6775 in9\n", &LinuxBoard::OpenDriver, ":5: chip \"nct6775\" has no in9_input"},
        {"[temperature]\ncpu = coretemp temp1\nsystem = nct6775 temp7\n", &LinuxBoard::OpenDriver,
         ":6: chip \"nct6775\" has no temp7_input"},
        {"[gpio]\nalarm = gpiochip0 40\n", &LinuxBoard::OpenDriver,
         ":5: line 40 out of range: gpiochip0 has 32 lines"},
        {"[backlight]\ndevice = acpi_video0\n", &LinuxBoard::OpenBacklight,
         ":5: backlight \"acpi_video0\" not found"},
    };
    for (const Case& c : cases) {
        Describe(c.body);
        // Started after Describe, so that the text holds what the open tells. GoogleTest allows
        // one stderr capture at a time, so each round must end its own before the next begins.
        testing::internal::CaptureStderr();
        EXPECT_FALSE((Board().*c.open)()) << c.body;
        const std::string told = testing::internal::GetCapturedStderr();
        // Searched for, not compared whole: the rows ending in "not found in " leave open what
        // follows.
        EXPECT_NE(told.find(File() + c.message), std::string::npos) << told;
    }
}

TEST_F(DescriptionObjectsTest, AChipMissingAtOneOpenIsFoundAtALaterOne) {
    Describe("\n[voltage]\n12v = nct6775 in1 scale=12\n");
    // The description finds its chip by the text of this name file, so another name hides the chip
    // while its inputs stay in place.
    Write(Sysfs("class/hwmon/hwmon1/name"), "nct6776\n"); // the module not loaded yet, as it were
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Board().OpenDriver());
    EXPECT_FALSE(Board().OpenDriver());
    const std::string told = testing::internal::GetCapturedStderr();
    // Equal first and last positions rule out a second message from the second open.
    EXPECT_EQ(told.find("not found"), told.rfind("not found")) << "told once: " << told;
    // The description is not written again: the next open must look the chip up anew instead of
    // keeping the earlier failure.
    Write(Sysfs("class/hwmon/hwmon1/name"), "nct6775\n");
    EXPECT_TRUE(Board().OpenDriver());
}

} // namespace
} // namespace qv::hw::test
