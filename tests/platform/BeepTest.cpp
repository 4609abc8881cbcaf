/*
 * Runs Beep and StartBeep with their surroundings set by environment variables: QV_BEEP_DEVICE
 * says where the sound events go and QV_BEEP_SCALE how long a tone really lasts. The fixture sets
 * both before each test body, and a test changes them only for what it measures. Results are
 * checked from three sides: the time a call takes, the lines of tones.log as ReadToneLog returns
 * them, and the raw input_event structures written to an ordinary file used as the device. The
 * parser test at the end needs no state folder and feeds its lines straight to ParseToneLine.
 */
#include "platform/Beep.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>
#include <linux/input.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Wall clock in Unix milliseconds, the unit of the time at the start of a tone line, so the two
// can be compared.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The steady clock keeps a wall-clock change from distorting a measured wait. The cast truncates,
// so 149.9 ms counts as 149 and cannot pass a check for 150.
long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// No test sounds a real speaker: the device is "none" unless a test points it at a file.
class BeepTest : public qv::test::StateDirTest {
protected:
    void SetUp() override {
        ::setenv("QV_BEEP_DEVICE", "none", 1);
        ::setenv("QV_BEEP_SCALE", "0", 1);
    }
};

TEST_F(BeepTest, RecordsTheToneAndReturnsAtOnceWithScaleZero) {
    const std::int64_t before = NowMs();
    const auto start = Clock::now();
    EXPECT_TRUE(Beep(600, 1000));
    // The limit lies below the tone's 1000 ms, so a call that blocks for the tone fails, while a
    // slow machine has plenty of slack.
    EXPECT_LT(ElapsedMs(start), 900) << "QV_BEEP_SCALE=0 must not block for the tone";

    std::ifstream in(m_state.file("tones.log"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const std::string suffix = " beep 600 Hz 1000 ms";
    // Keeps the unsigned subtraction below from wrapping on a short line. With the suffix cut off,
    // only the time is left for stoll.
    ASSERT_GT(line.size(), suffix.size());
    EXPECT_EQ(line.substr(line.size() - suffix.size()), suffix);
    const std::int64_t when = std::stoll(line.substr(0, line.size() - suffix.size()));
    EXPECT_GE(when, before);
    EXPECT_LE(when, NowMs());

    const auto tones = qv::ReadToneLog();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].frequency, 600u);
    EXPECT_EQ(tones[0].durationMs, 1000u);
    EXPECT_EQ(tones[0].timeMs, when);
}

TEST_F(BeepTest, BlocksForTheScaledDurationButRecordsTheRequestedOne) {
    // The wait is duration times scale: 300 ms at 0.5 gives 150 ms. An empty or unreadable scale
    // counts as 1. Only a lower bound is checked, since a loaded machine may sleep longer.
    const struct {
        const char* scale;
        DWORD duration;
        long atLeastMs;
    } cases[] = {{"1", 150, 150}, {"0.5", 300, 150}, {"", 150, 150}, {"nonsense", 150, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("QV_BEEP_SCALE=") + c.scale);
        ::setenv("QV_BEEP_SCALE", c.scale, 1);
        const auto start = Clock::now();
        EXPECT_TRUE(Beep(600, c.duration));
        EXPECT_GE(ElapsedMs(start), c.atLeastMs);
        // The cases share one log, so the newest entry is this case's. For scale 0.5 it must say
        // 300, not the 150 that were waited.
        EXPECT_EQ(qv::ReadToneLog().back().durationMs, c.duration);
    }
}

TEST_F(BeepTest, SoundsThroughTheSpeakerDeviceAndSwitchesItOff) {
    const std::string device = m_state.file("event-spkr");
    std::ofstream(device).close();
    ::setenv("QV_BEEP_DEVICE", device.c_str(), 1);
    EXPECT_TRUE(Beep(600, 1000));

    std::ifstream in(device, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Exactly two events: the tone with its frequency as value, then the same code with value 0,
    // which silences it.
    ASSERT_EQ(bytes.size(), 2 * sizeof(input_event));
    input_event events[2];
    std::memcpy(events, bytes.data(), sizeof events);
    EXPECT_EQ(events[0].type, EV_SND);
    EXPECT_EQ(events[0].code, SND_TONE);
    EXPECT_EQ(events[0].value, 600);
    EXPECT_EQ(events[1].type, EV_SND);
    EXPECT_EQ(events[1].code, SND_TONE);
    EXPECT_EQ(events[1].value, 0);
}

TEST_F(BeepTest, StartBeepReturnsAtOnceAndSwitchesTheSpeakerOffAfterTheTone) {
    const std::string device = m_state.file("event-spkr");
    std::ofstream(device).close();
    ::setenv("QV_BEEP_DEVICE", device.c_str(), 1);
    ::setenv("QV_BEEP_SCALE", "1", 1);
    // Reads the file from its start on each call, so polling sees new events. The division drops
    // an event that is only partly written.
    const auto events = [&] {
        std::ifstream in(device, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        std::vector<input_event> list(bytes.size() / sizeof(input_event));
        if (!list.empty()) // nothing written yet: no copy from or to a null pointer
            std::memcpy(list.data(), bytes.data(), list.size() * sizeof(input_event));
        return list;
    };
    const auto start = Clock::now();
    EXPECT_TRUE(qv::StartBeep(600, 400));
    EXPECT_LT(ElapsedMs(start), 200) << "StartBeep must not wait for the tone";
    EXPECT_EQ(qv::ReadToneLog().back().durationMs, 400u);
    // The switch-off comes after StartBeep has returned, so it is polled for. After 5 s the loop
    // gives up and the size check below fails instead of the test hanging.
    while (events().size() < 2 && ElapsedMs(start) < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(ElapsedMs(start), 400) << "the speaker goes off when the tone ends, not before";
    const auto list = events();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].value, 600);
    EXPECT_EQ(list[1].value, 0);
    EXPECT_FALSE(qv::StartBeep(20, 400)) << "the frequencies Beep refuses";
    EXPECT_EQ(qv::ToneLengthMs(1000), 1000u);
    ::setenv("QV_BEEP_SCALE", "0", 1);
    // The same call gave 1000 at scale 1, so the scale is looked up at each call and not kept from
    // the first.
    EXPECT_EQ(qv::ToneLengthMs(1000), 0u);
}

TEST_F(BeepTest, MissingSpeakerStillRecordsTheTone) {
    ::setenv("QV_BEEP_DEVICE", m_state.file("no-such-device").c_str(), 1);
    EXPECT_TRUE(Beep(600, 1000));
    EXPECT_EQ(qv::ReadToneLog().size(), 1u);
}

TEST_F(BeepTest, FrequencyOutsideTheAcceptedRangeFails) {
    // The accepted range is 37 to 32767, both ends included. A refused tone leaves no line, so the
    // log is still empty after the first two calls.
    EXPECT_FALSE(Beep(36, 100));
    EXPECT_FALSE(Beep(32768, 100));
    EXPECT_TRUE(qv::ReadToneLog().empty());
    EXPECT_TRUE(Beep(37, 100));
    EXPECT_TRUE(Beep(32767, 100));
    EXPECT_EQ(qv::ReadToneLog().size(), 2u);
}

TEST(ToneLog, ParsesOnlyToneLines) {
    const struct {
        const char* line;
        bool ok;
        std::int64_t time;
        DWORD frequency;
        DWORD duration;
    } cases[] = {
        {"1714651391000 beep 600 Hz 1000 ms", true, 1714651391000, 600, 1000},
        {"1714651391000 beep 600 Hz 1000 ms\r", true, 1714651391000, 600, 1000},
        {"1714651391000 beep 600 Hz", false, 0, 0, 0},
        {"1714651391000 beep 600 Hz 1000 ms extra", false, 0, 0, 0},
        {"garbage", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        qv::ToneRecord tone;
        // A trailing carriage return is tolerated, but a missing duration or extra text refuses
        // the whole line. After a refusal the record's fields are not looked at.
        EXPECT_EQ(qv::ParseToneLine(c.line, tone), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(tone.timeMs, c.time);
            EXPECT_EQ(tone.frequency, c.frequency);
            EXPECT_EQ(tone.durationMs, c.duration);
        }
    }
}

} // namespace
