// The buzzer window on short real timers: its tone pattern per platform family, its stop rules and
// the process-wide flag that every object shares.
#include "platform/Beep.h"
#include "core/ActionTiming.h"
#include "core/CQV_Beep.h"
#include "core/CQV_Event.h"
#include "platform/window/MessagePump.h"
#include "tests/core/EventTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

using qv::window::PumpMessagesFor;
using qv::window::PumpMessagesUntil;

namespace {

constexpr qv::ActionTiming kFast{.buzzerFirstMs = 60,
                                 .buzzerRearmNtMs = 60,
                                 .buzzerRearm9xMs = 150,
                                 .popupReshowMs = 50,
                                 .popupAfterHourMs = 400};

struct Tone {
    std::int64_t ms;
    int frequency;
    int duration;
};

// Tones of the NT family's tone call (tones.log) or of the board's buzzer.
std::vector<Tone> PcTones() {
    std::vector<Tone> tones;
    for (const auto& t : qv::ReadToneLog())
        tones.push_back({t.timeMs, static_cast<int>(t.frequency), static_cast<int>(t.durationMs)});
    return tones;
}

std::vector<Tone> DriverTones(qv::sim::Board& board) {
    std::vector<Tone> tones;
    if (auto snap = board.Snapshot())
        for (const auto& t : snap->tones)
            tones.push_back({t.unixMs, t.frequency, t.durationMs});
    return tones;
}

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A started buzzer as the engine starts it: the flag set, then the window.
void Start(CQV_Beep& beep) {
    g_nBuzzerStartFlag = 1;
    ASSERT_TRUE(beep.Create());
}

} // namespace

class Buzzer : public qv::test::ActionTest {
protected:
    qv::ScopedActionTiming m_timing{kFast};
};

TEST_F(Buzzer, EachPlatformFamilySoundsItsOwnWayOrNotAtAll) {
    struct Row {
        const char* version;
        bool pcTones;     // the tone call
        bool driverTones; // the board's buzzer
        int rearmMs;
    } rows[] = {
        {"2.5.1", true, false, kFast.buzzerRearmNtMs},
        {"2.4.0", true, false, kFast.buzzerRearmNtMs},
        {"1.4.10", false, true, kFast.buzzerRearm9xMs},
        {"0.3.1", false, false, 0}, // neither family: silent, the window stays
        {"bad", false, false, 0},   // the version cannot be asked: silent as well
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        qv::test::Installation installation;
        SetOsVersion(row.version);
        CQV_Beep beep;
        const std::int64_t created = NowMs();
        Start(beep);
        const auto tones = [&] { return row.driverTones ? DriverTones(installation.m_board) : PcTones(); };
        if (row.pcTones || row.driverTones) {
            ASSERT_TRUE(PumpMessagesUntil([&] { return tones().size() >= 3; }, 3000));
            const auto t = tones();
            EXPECT_GE(t[0].ms - created, kFast.buzzerFirstMs - 5);
            EXPECT_GE(t[2].ms - t[1].ms, row.rearmMs - 5);
            for (const Tone& tone : t) {
                EXPECT_EQ(tone.frequency, 600);
                EXPECT_EQ(tone.duration, 1000);
            }
        } else {
            PumpMessagesFor(4 * kFast.buzzerFirstMs);
        }
        EXPECT_EQ(!PcTones().empty(), row.pcTones);
        EXPECT_EQ(!DriverTones(installation.m_board).empty(), row.driverTones);
        EXPECT_TRUE(IsWindow(beep.GetSafeHwnd()));
        EXPECT_FALSE(beep.IsWindowVisible());
    }
}

// On the monitor the buzzer window shares the thread that polls and reloads the watchdog: its tone
// must never hold that thread, and the silence still follows the tone's end.
TEST_F(Buzzer, ATonePlaysWhileTheWindowThreadGoesOn) {
    ::setenv("QV_BEEP_SCALE", "0.2", 1); // a tone of 1000 ms lasts 200 ms here
    CQV_Beep beep;
    Start(beep);
    long longestMs = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (PcTones().size() < 3 && std::chrono::steady_clock::now() < until) {
        const auto before = std::chrono::steady_clock::now();
        PumpMessagesFor(5);
        longestMs = std::max<long>(longestMs, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - before)
                                                  .count());
    }
    const auto t = PcTones();
    ASSERT_GE(t.size(), 3u);
    EXPECT_LT(longestMs, 150) << "the window thread waited for a tone";
    EXPECT_GE(t[2].ms - t[1].ms, kFast.buzzerRearmNtMs + 200 - 5) << "the pause begins when the tone ends";
}

TEST_F(Buzzer, StopBeforeTheFirstToneSoundsNothingAndTheWindowGoesAtTheFirstTick) {
    CQV_Beep beep;
    Start(beep);
    const HWND window = beep.GetSafeHwnd();
    PumpMessagesFor(kFast.buzzerFirstMs / 3);
    CQV_Beep::StopBuzzer();
    EXPECT_TRUE(IsWindow(window)); // until its timer comes
    EXPECT_TRUE(PumpMessagesUntil([&] { return !IsWindow(window); }, 2000));
    EXPECT_TRUE(PcTones().empty());
}

TEST_F(Buzzer, StopAfterAToneLetsNoFurtherToneStart) {
    CQV_Beep beep;
    Start(beep);
    const HWND window = beep.GetSafeHwnd();
    ASSERT_TRUE(PumpMessagesUntil([] { return PcTones().size() == 1; }, 2000));
    CQV_Beep::StopBuzzer();
    EXPECT_TRUE(PumpMessagesUntil([&] { return !IsWindow(window); }, 2000));
    PumpMessagesFor(2 * kFast.buzzerRearmNtMs);
    EXPECT_EQ(PcTones().size(), 1u);
}

TEST_F(Buzzer, TemporaryObjectsReachTheFlagTheEngineSet) {
    CQV_Event engine;
    engine.SetBuzzerStartFlag(1);
    CQV_Beep temporary;
    EXPECT_EQ(temporary.GetStartBuzzerFlag(), 1);
    temporary.StopBuzzer();
    EXPECT_EQ(g_nBuzzerStartFlag, 0);
    EXPECT_EQ(temporary.GetSafeHwnd(), 0u);
}

TEST(BuzzerCheck, StartsOnlyForAFailingChannelNotStartedYet) {
    int flags[15] = {};
    flags[4] = 1;
    struct Case {
        int status, channel, expected;
    } cases[] = {{1, 3, 1}, {0, 3, 0}, {1, 4, 0}, {0, 4, 0}, {2, 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CQV_Beep::ChkBuzzer(c.status, flags, c.channel), c.expected)
            << c.status << " " << c.channel;
}
