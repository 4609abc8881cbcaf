// The digital lines through the record folder's port: outputs as the driver calls drive them
// (active-low lines inverted by the port, as the kernel does), inputs with their masks and
// events, the backlight failure input and the mirror error line.
#include "LinuxBoardFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qv::hw::test {
namespace {

using ::testing::ElementsAre;

constexpr int kLamp = 2;
constexpr int kAlarm = 3;

class LinesTest : public LinuxBoardTest {
protected:
    void SetUp() override {
        Describe(kPanelDescription);
        ASSERT_TRUE(Board().OpenDriver());
    }
    void Level(int offset, int level) {
        Write(Record("gpio/gpiochip0/" + std::to_string(offset)), std::to_string(level));
    }
    int Event(int channel) {
        int state = -1;
        EXPECT_TRUE(Board().Event(channel, state));
        return state;
    }
};

TEST_F(LinesTest, OpeningTheDriverTakesNoLine) {
    EXPECT_TRUE(Lines(Record("gpio.log")).empty());
}

TEST_F(LinesTest, OutputsTakeThePlainOrInvertedLevelAndReadItBack) {
    struct Case {
        int output;
        int value;
        bool inverted;
        int level;          // read back with GetWarningOut
        const char* driven; // the physical line, in the port's log
    };
    const Case cases[] = {
        {kAlarm, 1, false, 1, "gpiochip0 3 1"}, {kAlarm, 1, true, 0, "gpiochip0 3 0"},
        {kAlarm, 0, true, 1, "gpiochip0 3 1"},  {kLamp, 1, false, 1, "gpiochip0 2 0"}, // active-low
        {kLamp, 0, false, 0, "gpiochip0 2 1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Board().SetOut(c.inverted ? dev::Call::SetWarningOutInvert : dev::Call::SetWarningOut,
                                   c.output, c.value, c.inverted));
        int level = -1;
        ASSERT_TRUE(Board().Out(dev::Call::GetWarningOut, c.output, level));
        EXPECT_EQ(level, c.level) << c.driven;
        EXPECT_EQ(Lines(Record("gpio.log")).back(), c.driven);
    }
    EXPECT_FALSE(Board().SetOut(dev::Call::SetWarningOut, 4, 1, false)) << "no output 4";
    ASSERT_TRUE(Board().SetOut(dev::Call::SetWarningDOUT, 1, 5, false));
    int dout = -1;
    ASSERT_TRUE(Board().Out(dev::Call::GetWarningDOUT, 1, dout));
    EXPECT_EQ(dout, 1);
}

TEST_F(LinesTest, AnInputFailsWhileActiveAndUnmaskedAndLatches) {
    Level(8, 1); // input 1 active
    int level = -1;
    ASSERT_TRUE(Board().Input(1, level));
    EXPECT_EQ(level, 1);
    EXPECT_EQ(Event(9), 0) << "masked (the default)";
    ASSERT_TRUE(Board().InputMask(1, 0));
    Level(8, 0);
    EXPECT_EQ(Event(9), 1) << "latched when it was unmasked while active";
    ASSERT_TRUE(Board().ClearEvent(9));
    EXPECT_EQ(Event(9), 0);

    // Input 2 is active-low: a physical 0 is active.
    Level(9, 0);
    ASSERT_TRUE(Board().Input(2, level));
    EXPECT_EQ(level, 1);
    ASSERT_TRUE(Board().InputMask(2, 0));
    EXPECT_EQ(Event(10), 1);
}

// An input's level file changed between polls in every way a test changes it, with the file kept
// open from the polls before, shows at the next poll; within a poll the first level holds.
TEST_F(LinesTest, AnInputsLevelChangedBetweenPollsShowsAtTheNextPoll) {
    namespace fs = std::filesystem;
    const std::string file = Record("gpio/gpiochip0/8");
    const struct {
        const char* change;
        std::function<void()> apply;
        int level;
    } steps[] = {
        {"missing", [] {}, 0},
        {"made", [&] { Level(8, 1); }, 1},
        {"rewritten in place", [&] { Level(8, 0); }, 0},
        {"replaced by a rename",
         [&] {
             Write(file + ".new", "1\n");
             fs::rename(file + ".new", file);
         },
         1},
        {"removed", [&] { fs::remove(file); }, 0},
        {"its chip's folder made anew",
         [&] {
             fs::remove_all(Record("gpio/gpiochip0"));
             fs::create_directories(Record("gpio/gpiochip0"));
             Write(Record("gpio/gpiochip0/lines"), "32\n");
             Level(8, 1);
         },
         1},
    };
    for (const auto& step : steps) {
        step.apply();
        const bool there = fs::exists(file);
        for (int poll = 0; poll < 2; ++poll) { // the first after the change, and one with it kept
            Board().BeginPoll();
            int level = -1, again = -1;
            EXPECT_TRUE(Board().Input(1, level));
            if (there)
                Level(8, 1 - step.level);
            EXPECT_TRUE(Board().Input(1, again));
            if (there)
                Level(8, step.level);
            Board().EndPoll();
            EXPECT_EQ(level, step.level) << step.change << ", poll " << poll;
            EXPECT_EQ(again, step.level) << step.change << ", poll " << poll << ": changed within it";
        }
    }
}

// An output driven within a poll reads back as driven in it.
TEST_F(LinesTest, AnOutputDrivenWithinAPollReadsBackAsDriven) {
    Board().BeginPoll();
    for (const int value : {1, 0, 1}) {
        ASSERT_TRUE(Board().SetOut(dev::Call::SetWarningOut, kLamp, value, false));
        int level = -1;
        ASSERT_TRUE(Board().Out(dev::Call::GetWarningOut, kLamp, level));
        EXPECT_EQ(level, value);
    }
    Board().EndPoll();
}

TEST_F(LinesTest, TheBacklightFailsWithItsInput) {
    int failed = -1;
    ASSERT_TRUE(Board().BacklightError(failed));
    EXPECT_EQ(failed, 0);
    Level(10, 1);
    ASSERT_TRUE(Board().BacklightError(failed));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Event(12), 1);
}

using LinelessTest = LinuxBoardTest;

// What the description does not name cannot be read or driven, and an event asked of it says
// so once; the mirror error indication without a line is only kept; with one it drives it.
TEST_F(LinelessTest, UndescribedLinesFailAndTheMirrorErrorIsKept) {
    Describe("[gpio]\nide-error = gpiochip0 12\n");
    ASSERT_TRUE(Board().OpenDriver());
    int v = -1;
    EXPECT_FALSE(Board().Input(1, v));
    EXPECT_FALSE(Board().BacklightError(v));
    EXPECT_FALSE(Board().SetOut(dev::Call::SetWarningOut, kAlarm, 1, false));
    testing::internal::CaptureStderr();
    for (int poll = 0; poll < 2; ++poll)
        for (const int channel : {6, 9, 12})
            EXPECT_FALSE(Board().Event(channel, v)) << channel;
    const std::string told = testing::internal::GetCapturedStderr();
    for (const std::string part : {"channel vcoreb", "line input1", "line backlight-failure"}) {
        const std::string line = part + " is not in " + File() + ": the events of channel ";
        EXPECT_NE(told.find(line), std::string::npos) << told;
        EXPECT_EQ(told.find(line), told.rfind(line)) << "told once: " << told;
    }
    ASSERT_TRUE(Board().IdeErr(1));
    ASSERT_TRUE(Board().IdeErr(0));
    EXPECT_THAT(Lines(Record("gpio.log")), ElementsAre("gpiochip0 12 0", "gpiochip0 12 1", "gpiochip0 12 0"));

    Describe("");
    ASSERT_TRUE(Board().OpenDriver());
    EXPECT_TRUE(Board().IdeErr(1));
}

// A chip that is missing or may not be opened fails only the lines it serves, told once with its
// real reason; the voltages and the other chip's lines go on. A chip that appears later serves.
TEST_F(LinelessTest, AnUnreachableChipFailsOnlyItsLines) {
    Describe("[voltage]\n12v = nct6775 in1 scale=12\n[gpio]\nalarm = gpiochip1 3\nlamp = gpiochip2 2\n"
             "input1 = gpiochip2 8\ndout = gpiochip0 4\n");
    std::filesystem::create_directories(Record("gpio/gpiochip2"));
    Write(Record("gpio/gpiochip2/lines"), "16\n");
    Write(Record("gpio/gpiochip2/denied"), "");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Board().OpenDriver());
    int v = -1;
    EXPECT_TRUE(Board().Reading(dev::Call::GetCurrentVolt, 2, v));
    EXPECT_TRUE(Board().SetOut(dev::Call::SetWarningDOUT, 1, 1, false));
    EXPECT_FALSE(Board().SetOut(dev::Call::SetWarningOut, kAlarm, 1, false));
    EXPECT_FALSE(Board().SetOut(dev::Call::SetWarningOut, kLamp, 1, false));
    EXPECT_FALSE(Board().Input(1, v));
    EXPECT_FALSE(Board().Event(9, v));
    const std::string told = testing::internal::GetCapturedStderr();
    for (const std::string& line :
         {File() + ":7: gpio chip \"gpiochip1\" not found; its lines fail: alarm",
          File() + ":8: gpio chip \"gpiochip2\" cannot be opened: Permission denied; "
                   "its lines fail: lamp, input1",
          std::string("gpiochip2 line 2 (lamp) cannot be had: Permission denied")})
        EXPECT_NE(told.find(line), std::string::npos) << line << " in: " << told;

    std::filesystem::create_directories(Record("gpio/gpiochip1"));
    Write(Record("gpio/gpiochip1/lines"), "8\n");
    EXPECT_TRUE(Board().SetOut(dev::Call::SetWarningOut, kAlarm, 1, false)) << "the chip is there now";
}

} // namespace
} // namespace qv::hw::test
