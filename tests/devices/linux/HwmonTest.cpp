// Voltages and temperatures from the recorded hwmon chips: values, limits and the events that
// latch until cleared.
#include "LinuxBoardFixture.h"
#include "devices/linux/HwmonChips.h"
#include "tests/support/SyslogSink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

namespace qv::hw::test {
namespace {

class HwmonTest : public LinuxBoardTest {
protected:
    void SetUp() override {
        Describe(kPanelDescription);
        ASSERT_TRUE(Board().OpenDriver());
    }
    int Event(int channel) {
        int state = -1;
        EXPECT_TRUE(Board().Event(channel, state));
        return state;
    }
    std::string Nct(const std::string& file) { return Sysfs("class/hwmon/hwmon1/" + file); }
};

TEST_F(HwmonTest, RecordedReadingsAndLimitsInTheInterfacesUnits) {
    struct Case {
        int channel;
        int value, upper, lower;
    };
    // Channel value = reading x scale; a negative scale turns the chip's min and max round.
    const Case cases[] = {
        {0, 3328, 3632, 2976},    {1, 5040, 5499, 4500},       {2, 12096, 13200, 10800},
        {3, -5000, -4500, -5500}, {4, -11972, -10804, -13213}, {5, 1008, 1500, 800},
        {6, 1504, 1610, 1390},
    };
    for (const Case& c : cases) {
        int value = 0, upper = 0, lower = 0;
        ASSERT_TRUE(Board().Reading(dev::Call::GetCurrentVolt, c.channel, value)) << c.channel;
        ASSERT_TRUE(Board().Limits(dev::Call::GetVoltParam, c.channel, upper, lower)) << c.channel;
        EXPECT_EQ(value, c.value) << c.channel;
        EXPECT_EQ(upper, c.upper) << c.channel;
        EXPECT_EQ(lower, c.lower) << c.channel;
    }
    int celsius = 0, upper = 0, lower = 0;
    ASSERT_TRUE(Board().Reading(dev::Call::GetCurrentTemp, 7, celsius));
    ASSERT_TRUE(Board().Limits(dev::Call::GetTempParam, 7, upper, lower));
    EXPECT_EQ(celsius, 36);
    EXPECT_EQ(upper, 50);
    ASSERT_TRUE(Board().Reading(dev::Call::GetCurrentTemp, 8, celsius));
    ASSERT_TRUE(Board().Limits(dev::Call::GetTempParam, 8, upper, lower));
    EXPECT_EQ(celsius, 47);
    EXPECT_EQ(upper, 80);
    EXPECT_FALSE(Board().Reading(dev::Call::GetCurrentVolt, 9, celsius)) << "an input has no reading";
}

// The Super-I/O chip has alarm files: its alarm decides. The CPU chip has none: reading and
// limit are compared. Either way the event stays latched after the fault is gone, until cleared.
TEST_F(HwmonTest, AnEventLatchesUntilClearedAndAClearKeepsAFaultThatLasts) {
    EXPECT_EQ(Event(2), 0);
    Write(Nct("in1_input"), "1150\n"); // 13800 mV, above 13200: the chip raises its alarm
    Write(Nct("in1_alarm"), "1\n");
    EXPECT_EQ(Event(2), 1);
    EXPECT_TRUE(Board().ClearEvent(2));
    EXPECT_EQ(Event(2), 1) << "still failing: the clear leaves it latched";
    Write(Nct("in1_input"), "1008\n");
    Write(Nct("in1_alarm"), "0\n");
    EXPECT_EQ(Event(2), 1) << "repaired, but latched until cleared";
    EXPECT_TRUE(Board().ClearEvent(2));
    EXPECT_EQ(Event(2), 0);

    const std::string cpu = Sysfs("class/hwmon/hwmon0/temp1_input");
    Write(cpu, "81000\n");
    EXPECT_EQ(Event(8), 1);
    Write(cpu, "47000\n");
    EXPECT_EQ(Event(8), 1);
    EXPECT_TRUE(Board().ClearEvent(8));
    EXPECT_EQ(Event(8), 0);
}

TEST_F(HwmonTest, AnUnreadableInputFailsTheCallNotTheBoard) {
    Write(Nct("in3_input"), "garbage\n");
    int value = 7;
    EXPECT_FALSE(Board().Reading(dev::Call::GetCurrentVolt, 0, value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(Board().Reading(dev::Call::GetCurrentVolt, 1, value)); // the others still read
}

// The chip's alarm file read as garbage, or gone, while its input still reads: the channel is
// judged by its reading and the chip's limits, and the file is told once.
TEST_F(HwmonTest, AnAlarmFileThatCannotBeReadGivesWayToTheLimits) {
    const struct {
        const char* input; // nct6775's
        const char* alarm; // its text, or null: the file is removed
        int channel;
        const char* reading; // above the chip's upper limit
    } cases[] = {
        {"in1", "garbage\n", 2, "1150\n"}, // +12V: 13800 mV over 13200
        {"in3", nullptr, 0, "3700\n"},     // +3.3V: 3700 mV over 3632
    };
    char folder[] = "/tmp/qvtest-syslog-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    qv::test::SyslogSink syslog(folder);
    for (const auto& c : cases) {
        const std::string alarm = Nct(std::string(c.input) + "_alarm");
        if (c.alarm)
            Write(alarm, c.alarm);
        else
            ASSERT_EQ(std::remove(alarm.c_str()), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Event(c.channel), 0) << c.input << ": still in its limits";
        Write(Nct(std::string(c.input) + "_input"), c.reading);
        EXPECT_EQ(Event(c.channel), 1) << c.input << ": above its upper limit";
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(alarm), std::string::npos) << told;
        EXPECT_EQ(told.find(alarm), told.rfind(alarm)) << "told once: " << told;
        // The same once in syslog, through the system's one path to it (QV_SYSLOG_SOCKET).
        EXPECT_EQ(syslog.WaitFor("qv3820 board: " + alarm, 2000).size(), 1u) << c.input;
    }
    ::rmdir(folder);
}

// A file of a channel that cannot be read while the monitor runs (garbage in it, the chip's
// module unloaded) fails the call, as before, and is told once: the channel is not watched.
TEST_F(HwmonTest, AFileThatCannotBeReadIsToldOnce) {
    const struct {
        const char* file; // below the tree; removed when text is null
        const char* text;
        bool (*call)(LinuxBoard&);
    } cases[] = {
        {"class/hwmon/hwmon1/in4_input", "5,04\n",
         [](LinuxBoard& b) {
             int v = 0;
             return b.Reading(dev::Call::GetCurrentVolt, 1, v);
         }},
        {"class/hwmon/hwmon1/in0_max", nullptr,
         [](LinuxBoard& b) {
             int u = 0, l = 0;
             return b.Limits(dev::Call::GetVoltParam, 5, u, l);
         }},
        {"class/hwmon/hwmon0/temp1_input", "",
         [](LinuxBoard& b) {
             int v = 0;
             return b.Reading(dev::Call::GetCurrentTemp, 8, v);
         }},
        {"class/hwmon/hwmon0/temp1_max", "hot\n",
         [](LinuxBoard& b) {
             int s = 0;
             return b.Event(8, s);
         }},
    };
    for (const auto& c : cases) {
        const std::string file = Sysfs(c.file);
        const std::vector<std::string> recorded = Lines(file);
        ASSERT_EQ(recorded.size(), 1u) << c.file;
        if (c.text)
            Write(file, c.text);
        else
            ASSERT_EQ(std::remove(file.c_str()), 0);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.call(Board())) << c.file;
        EXPECT_FALSE(c.call(Board())) << c.file;
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(file + " cannot be read"), std::string::npos) << c.file << ": " << told;
        EXPECT_EQ(told.find(file), told.rfind(file)) << "told once: " << told;
        Write(file, recorded[0] + "\n"); // the next case finds the others as recorded
    }
}

// The chip's input read as garbage, or the chip gone quiet, while its alarm file still reads 0:
// the channel's event is a failed call at every poll, never "no failure".
TEST_F(HwmonTest, AnUnreadableInputFailsTheEventAtEveryPoll) {
    Write(Nct("in1_input"), "garbage\n");
    testing::internal::CaptureStderr();
    int state = -1;
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_FALSE(Board().Event(2, state)) << "poll " << poll;
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string line = Nct("in1_input") + " cannot be read; the driver calls of channel 12v fail";
    EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_EQ(told.find(line), told.rfind(line)) << "told once: " << told;
    Write(Nct("in1_input"), "1008\n");
    EXPECT_TRUE(Board().Event(2, state));
}

// A chip driver reloaded while another hwmon device registers comes back under another number;
// its old number may serve another chip (here a disk's sensor at 58 °C, limit 70). The channels
// follow the chip by its name and device and never read the other chip, whether the move falls
// between two calls outside a poll or between two polls (where the chip is not checked again
// while its kept files stand).
TEST_F(HwmonTest, AChipThatMovesToAnotherNumberIsFollowedAndNoOtherChipIsRead) {
    namespace fs = std::filesystem;
    const auto diskSensorAt = [&](const std::string& entry) {
        fs::create_directories(Sysfs(entry));
        Write(Sysfs(entry + "/name"), "drivetemp\n");
        Write(Sysfs(entry + "/temp1_input"), "58000\n");
        Write(Sysfs(entry + "/temp1_max"), "70000\n");
        fs::create_symlink("../../../devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0",
                           Sysfs(entry + "/device"));
    };
    const struct {
        const char* movedTo; // null: the chip is gone
        bool otherTakesItsNumber;
    } cases[] = {{"class/hwmon/hwmon3", true}, {"class/hwmon/hwmon4", false}, {nullptr, true}};
    for (const bool inPolls : {false, true}) {
        for (const auto& c : cases) {
            const std::string where =
                std::string(c.movedTo ? c.movedTo : "gone") + (inPolls ? ", in polls" : "");
            Describe(kPanelDescription);
            ASSERT_TRUE(Board().OpenDriver());
            int celsius = 0, upper = 0, lower = 0, mv = 0;
            const auto poll = [&](const std::function<void()>& calls) {
                if (inPolls)
                    Board().BeginPoll();
                calls();
                if (inPolls)
                    Board().EndPoll();
            };
            for (int i = 0; i < 2; ++i) // the second poll finds the chip's files kept
                poll([&] {
                    ASSERT_TRUE(Board().Reading(dev::Call::GetCurrentTemp, 7, celsius));
                    ASSERT_TRUE(Board().Limits(dev::Call::GetTempParam, 7, upper, lower));
                    ASSERT_TRUE(Board().Reading(dev::Call::GetCurrentVolt, 2, mv));
                });
            if (c.movedTo)
                fs::rename(Sysfs("class/hwmon/hwmon1"), Sysfs(c.movedTo));
            else
                fs::remove_all(Sysfs("class/hwmon/hwmon1"));
            if (c.otherTakesItsNumber)
                diskSensorAt("class/hwmon/hwmon1");
            testing::internal::CaptureStderr();
            bool temp = false, limit = false, volt = false;
            poll([&] {
                temp = Board().Reading(dev::Call::GetCurrentTemp, 7, celsius);
                limit = Board().Limits(dev::Call::GetTempParam, 7, upper, lower);
                volt = Board().Reading(dev::Call::GetCurrentVolt, 2, mv);
            });
            // Told once in the process: by the first pass.
            const std::string told = inPolls ? "" : testing::internal::GetCapturedStderr();
            if (inPolls)
                testing::internal::GetCapturedStderr();
            if (!c.movedTo) {
                EXPECT_FALSE(temp || limit || volt)
                    << where << ": read another chip: " << celsius << " " << upper;
                EXPECT_TRUE(inPolls || told.find("is no longer in") != std::string::npos) << told;
                continue;
            }
            ASSERT_TRUE(temp && limit && volt) << where << ": " << told;
            EXPECT_EQ(celsius, 36) << where;
            EXPECT_EQ(upper, 50) << where;
            EXPECT_EQ(mv, 12096) << where;
            EXPECT_TRUE(inPolls || told.find(std::string("moved from class/hwmon/hwmon1 to ") + c.movedTo) !=
                                       std::string::npos)
                << told;
        }
    }
}

using HwmonLimitsTest = LinuxBoardTest;

TEST_F(HwmonLimitsTest, DescriptionLimitsReplaceTheChipsAndAreCompared) {
    Describe("[voltage]\n12v = nct6775 in1 scale=12 min=11000 max=13000\n");
    ASSERT_TRUE(Board().OpenDriver());
    int upper = 0, lower = 0, state = -1;
    ASSERT_TRUE(Board().Limits(dev::Call::GetVoltParam, 2, upper, lower));
    EXPECT_EQ(upper, 13000);
    EXPECT_EQ(lower, 11000);
    Write(Sysfs("class/hwmon/hwmon1/in1_input"), "1090\n"); // 13080 mV: the chip's alarm stays 0
    ASSERT_TRUE(Board().Event(2, state));
    EXPECT_EQ(state, 1);
}

TEST(HwmonChipsTest, LmSensorsBusNames) {
    struct Case {
        const char* device;
        const char* subsystem; // "": not known, the name's form decides
        const char* bus;
    };
    const Case cases[] = {
        {"nct6775.656", "", "isa-0290"},       {"coretemp.0", "platform", "isa-0000"},
        {"it87.2608", "", "isa-0a30"},         {"0000:00:18.3", "pci", "pci-00c3"},
        {"0000:00:14.0", "", "pci-00a0"},      {"0000:01:00.0", "pci", "pci-0100"},
        {"0-0048", "i2c", "i2c-0-48"},         {"12-002d", "", "i2c-12-2d"},
        {"iio-hwmon", "platform", "isa-0000"}, {"gpio-fan", "", "isa-0000"},
        {"spi0.1", "spi", "spi-0-1"},          {"LNXTHERM:00", "acpi", "acpi-0"},
        {"ACPI0000:01", "", "acpi-1"},         {"0003:046D:C52B.0001", "hid", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SensorsBusName(c.device, c.subsystem).value_or("none"), c.bus) << c.device;
}

// Chips of an ARM board and a laptop, named as `sensors` prints them: a thermal zone without a
// device, an ACPI thermal zone, a platform device without a number, found by their full names.
TEST(HwmonChipsTest, EveryBusFormIsFound) {
    namespace fs = std::filesystem;
    qv::test::TempStateDir folder;
    const std::string root = folder.file("sys");
    const auto chip = [&](int number, const char* name, const char* device, const char* bus) {
        const std::string entry = root + "/class/hwmon/hwmon" + std::to_string(number);
        fs::create_directories(entry);
        std::ofstream(entry + "/name") << name << "\n";
        if (!device)
            return;
        fs::create_directories(root + "/devices/" + device);
        fs::create_symlink(std::string("../../../devices/") + device, entry + "/device");
        fs::create_directories(root + "/bus/" + bus);
        fs::create_symlink(fs::relative(root + "/bus/" + bus, root + "/devices/" + device),
                           root + "/devices/" + device + "/subsystem");
    };
    chip(0, "cpu_thermal", nullptr, nullptr);
    chip(1, "acpitz", "LNXSYSTM:00/LNXTHERM:00", "acpi");
    chip(2, "iio_hwmon", "platform/iio-hwmon", "platform");
    chip(3, "lm75", "platform/soc/i2c-1/1-0048", "i2c");
    const SysfsTree sysfs(root);
    for (const char* name :
         {"cpu_thermal-virtual-0", "acpitz-acpi-0", "iio_hwmon-isa-0000", "lm75-i2c-1-48"}) {
        std::string fault;
        EXPECT_TRUE(FindHwmonChip(sysfs, name, fault)) << name << ": " << fault;
    }
}

// A file read once stays open; what happens to it on the disk of a recorded tree is seen at the
// next read outside a poll and at the next poll, never kept from an old file: a poll reads each
// file once.
TEST(SysfsTreeTest, AKeptFileFollowsItsNameAcrossPolls) {
    namespace fs = std::filesystem;
    struct Case {
        const char* change;
        std::function<void(const std::string& folder)> apply;
        std::optional<std::string> after; // the text read after the change
    };
    const std::vector<Case> cases = {
        {"rewritten in place", [](const std::string& f) { std::ofstream(f + "/in0_input") << "2\n"; }, "2"},
        {"removed", [](const std::string& f) { fs::remove(f + "/in0_input"); }, std::nullopt},
        {"replaced by a rename",
         [](const std::string& f) {
             std::ofstream(f + "/new") << "3\n";
             fs::rename(f + "/new", f + "/in0_input");
         },
         "3"},
        {"its folder removed and made anew",
         [](const std::string& f) {
             fs::remove_all(f);
             fs::create_directories(f);
             std::ofstream(f + "/in0_input") << "4\n";
         },
         "4"},
        {"its folder moved away", [](const std::string& f) { fs::rename(f, f + ".away"); }, std::nullopt},
        {"the folder above moved away and made anew",
         [](const std::string& f) {
             const fs::path above = fs::path(f).parent_path();
             fs::rename(above, above.string() + ".away");
             fs::create_directories(f);
             std::ofstream(f + "/in0_input") << "5\n";
         },
         "5"},
    };
    for (const bool inPoll : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.change) + (inPoll ? ", between polls" : ", outside a poll"));
            qv::test::TempStateDir folder;
            const std::string root = folder.file("sys");
            const std::string chip = root + "/class/hwmon/hwmon1";
            fs::create_directories(chip);
            std::ofstream(chip + "/in0_input") << "1\n";
            const SysfsTree sysfs(root);
            const auto read = [&] {
                if (!inPoll)
                    return sysfs.ReadText("class/hwmon/hwmon1/in0_input");
                sysfs.BeginPoll();
                const std::optional<std::string> text = sysfs.ReadText("class/hwmon/hwmon1/in0_input");
                sysfs.EndPoll();
                return text;
            };
            ASSERT_EQ(read(), "1");
            ASSERT_EQ(read(), "1");
            if (inPoll) { // within one poll the first answer holds
                sysfs.BeginPoll();
                ASSERT_EQ(sysfs.ReadText("class/hwmon/hwmon1/in0_input"), "1");
                c.apply(chip);
                EXPECT_EQ(sysfs.ReadText("class/hwmon/hwmon1/in0_input"), "1");
                sysfs.EndPoll();
            } else {
                c.apply(chip);
            }
            EXPECT_EQ(read(), c.after);
            EXPECT_EQ(read(), c.after);
        }
    }
}

// On sysfs a class entry is a symbolic link to the chip's device folder; a chip registered again
// under the same number points the link elsewhere, and the kept files follow the link.
TEST(SysfsTreeTest, AKeptFileFollowsItsFolderLinkPointedElsewhere) {
    namespace fs = std::filesystem;
    qv::test::TempStateDir folder;
    const std::string root = folder.file("sys");
    for (const char* chip : {"devices/chip1", "devices/chip2"}) {
        fs::create_directories(root + "/" + chip);
        std::ofstream(root + "/" + chip + "/in0_input") << (chip[12] == '1' ? "1\n" : "2\n");
    }
    fs::create_directories(root + "/class/hwmon");
    const std::string entry = root + "/class/hwmon/hwmon1";
    fs::create_symlink("../../devices/chip1", entry);
    const SysfsTree sysfs(root);
    for (const bool inPoll : {false, true}) {
        SCOPED_TRACE(inPoll ? "between polls" : "outside a poll");
        const auto read = [&] {
            if (inPoll)
                sysfs.BeginPoll();
            const std::optional<std::string> text = sysfs.ReadText("class/hwmon/hwmon1/in0_input");
            if (inPoll)
                sysfs.EndPoll();
            return text;
        };
        const bool first = fs::read_symlink(entry) == "../../devices/chip1";
        ASSERT_EQ(read(), first ? "1" : "2");
        fs::remove(entry);
        fs::create_symlink(first ? "../../devices/chip2" : "../../devices/chip1", entry);
        EXPECT_EQ(read(), first ? "2" : "1");
    }
}

// A caller asking ever new names makes the tree let all its entries go; a file named once is
// found again by its name, in and outside a poll, and reads its file now.
TEST(SysfsTreeTest, ANamedFileIsFoundAgainAfterTheTreeLetItsEntriesGo) {
    qv::test::TempStateDir folder;
    const std::string root = folder.file("sys");
    std::filesystem::create_directories(root);
    std::ofstream(root + "/kept") << "1\n";
    const SysfsTree sysfs(root);
    const SysfsFile kept("kept");
    for (const bool inPoll : {false, true}) {
        SCOPED_TRACE(inPoll ? "in a poll" : "outside a poll");
        ASSERT_EQ(sysfs.ReadNumber(kept), 1);
        for (int i = 0; i < 300; ++i) // more than the tree keeps
            EXPECT_FALSE(sysfs.ReadText("missing" + std::to_string(i)));
        std::ofstream(root + "/kept") << "2\n";
        if (inPoll)
            sysfs.BeginPoll();
        EXPECT_EQ(sysfs.ReadNumber(kept), 2);
        if (inPoll)
            sysfs.EndPoll();
        std::ofstream(root + "/kept") << "1\n";
    }
}

// A number is the whole first line in decimal: anything else, or one out of range, is none.
TEST(SysfsTreeTest, ANumberIsTheWholeTextInDecimal) {
    qv::test::TempStateDir folder;
    const std::string root = folder.file("sys");
    std::filesystem::create_directories(root);
    const SysfsTree sysfs(root);
    const struct {
        const char* text;
        std::optional<long long> number;
    } cases[] = {
        {"1008\n", 1008},
        {"0", 0},
        {"-40000\n", -40000},
        {"007 \n", 7},
        {"999999999999999999", 999999999999999999LL},   // 18 digits
        {"9223372036854775807", 9223372036854775807LL}, // the largest
        {"-9223372036854775808", -9223372036854775807LL - 1},
        {"9223372036854775808", std::nullopt}, // one past
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {" 12", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        std::ofstream(root + "/value", std::ios::trunc) << c.text;
        EXPECT_EQ(sysfs.ReadNumber("value"), c.number);
        EXPECT_EQ(sysfs.ReadNumber(SysfsFile("value")), c.number);
    }
}

} // namespace
} // namespace qv::hw::test
