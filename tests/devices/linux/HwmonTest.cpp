// Voltages and temperatures from the recorded hwmon chips: values, limits and the events that
// latch until cleared.
#include "LinuxBoardFixture.h"
#include "devices/linux/HwmonChips.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(Board().Volt(c.channel, value)) << c.channel;
        ASSERT_TRUE(Board().VoltLimits(c.channel, upper, lower)) << c.channel;
        EXPECT_EQ(value, c.value) << c.channel;
        EXPECT_EQ(upper, c.upper) << c.channel;
        EXPECT_EQ(lower, c.lower) << c.channel;
    }
    int celsius = 0, upper = 0;
    ASSERT_TRUE(Board().Temp(7, celsius));
    ASSERT_TRUE(Board().TempLimit(7, upper));
    EXPECT_EQ(celsius, 36);
    EXPECT_EQ(upper, 50);
    ASSERT_TRUE(Board().Temp(8, celsius));
    ASSERT_TRUE(Board().TempLimit(8, upper));
    EXPECT_EQ(celsius, 47);
    EXPECT_EQ(upper, 80);
    // Channels of the other kind are refused.
    EXPECT_FALSE(Board().Volt(7, celsius));
    EXPECT_FALSE(Board().Temp(2, celsius));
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
    EXPECT_FALSE(Board().Volt(0, value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(Board().Volt(1, value)); // the others still read
}

using HwmonLimitsTest = LinuxBoardTest;

TEST_F(HwmonLimitsTest, DescriptionLimitsReplaceTheChipsAndAreCompared) {
    Describe("[voltage]\n12v = nct6775 in1 scale=12 min=11000 max=13000\n");
    ASSERT_TRUE(Board().OpenDriver());
    int upper = 0, lower = 0, state = -1;
    ASSERT_TRUE(Board().VoltLimits(2, upper, lower));
    EXPECT_EQ(upper, 13000);
    EXPECT_EQ(lower, 11000);
    Write(Sysfs("class/hwmon/hwmon1/in1_input"), "1090\n"); // 13080 mV: the chip's alarm stays 0
    ASSERT_TRUE(Board().Event(2, state));
    EXPECT_EQ(state, 1);
}

TEST(HwmonChipsTest, LmSensorsBusNames) {
    struct Case {
        const char* device;
        const char* bus;
    };
    const Case cases[] = {
        {"nct6775.656", "isa-0290"},  {"coretemp.0", "isa-0000"},   {"it87.2608", "isa-0a30"},
        {"0000:00:18.3", "pci-00c3"}, {"0000:00:14.0", "pci-00a0"}, {"0-0048", "i2c-0-48"},
        {"12-002d", "i2c-12-2d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SensorsBusName(c.device).value_or("none"), c.bus) << c.device;
    EXPECT_FALSE(SensorsBusName("LNXTHERM:00"));
}

} // namespace
} // namespace qv::hw::test
