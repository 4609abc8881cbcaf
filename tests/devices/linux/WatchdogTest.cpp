// The watchdog on the record folder's device: armed exactly while its reset is enabled, kept
// alive by every reload, stopped with the magic close; the library's own countdown latches the
// watchdog's event and switches the outputs its masks let it.
#include "LinuxBoardFixture.h"
#include "devices/common/ChannelTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/watchdog.h>

#include <cerrno>
#include <filesystem>

namespace qv::hw::test {
namespace {

using ::testing::ElementsAre;

constexpr int kLamp = 2;
constexpr int kAlarm = 3;
using qv::kWatchdogChannel;

class WatchdogTest : public LinuxBoardTest {
protected:
    void SetUp() override {
        Describe(kPanelDescription);
        ASSERT_TRUE(Board().OpenDriver());
    }
    std::vector<std::string> Calls() { return Lines(Record("watchdog.log")); }
    int Get(bool (LinuxBoard::*read)(int&)) {
        int v = -1;
        EXPECT_TRUE((Board().*read)(v));
        return v;
    }
};

TEST_F(WatchdogTest, ArmedWhileTheResetIsEnabledAndStoppedWithTheMagicClose) {
    ASSERT_TRUE(Board().WdtReload(5)); // reset masked (the default): the library counts alone
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Get(&LinuxBoard::WdtRunning), 1);

    ASSERT_TRUE(Board().WdtResetMask(0)); // running: armed at once
    ASSERT_TRUE(Board().WdtReload(5));
    ASSERT_TRUE(Board().WdtReload(7));
    ASSERT_TRUE(Board().WdtStop());
    EXPECT_THAT(Calls(), ElementsAre("open", "WDIOC_GETBOOTSTATUS", "WDIOC_SETTIMEOUT 5", "WDIOC_KEEPALIVE",
                                     "ioctl " + std::to_string(WDIOC_GETTIMELEFT) + " not supported",
                                     "WDIOC_KEEPALIVE",
                                     "ioctl " + std::to_string(WDIOC_GETTIMELEFT) + " not supported",
                                     "WDIOC_SETTIMEOUT 7", "WDIOC_KEEPALIVE",
                                     "ioctl " + std::to_string(WDIOC_GETTIMELEFT) + " not supported",
                                     "WDIOS_DISABLECARD", "write V", "close: stopped"));
    EXPECT_EQ(Get(&LinuxBoard::WdtRunning), 0);
    EXPECT_EQ(Get(&LinuxBoard::WdtTimeout), 0);
}

TEST_F(WatchdogTest, MaskingTheResetDisarmsWithTheMagicClose) {
    ASSERT_TRUE(Board().WdtResetMask(0));
    ASSERT_TRUE(Board().WdtReload(5));
    ASSERT_TRUE(Board().WdtResetMask(1));
    ASSERT_TRUE(Board().WdtReload(5));
    const std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "write V");
    EXPECT_EQ(calls.back(), "close: stopped");
    EXPECT_EQ(Get(&LinuxBoard::WdtRunning), 1) << "the library still counts";
}

TEST_F(WatchdogTest, ARunOutCountdownLatchesItsEventAndSwitchesTheUnmaskedOutputs) {
    ASSERT_TRUE(Board().WdtMask(kLamp, 0));
    ASSERT_TRUE(Board().WdtMask(kAlarm, 1));
    ASSERT_TRUE(Board().SetOut(dev::Call::SetWarningOut, kLamp, 0, false));
    ASSERT_TRUE(Board().SetOut(dev::Call::SetWarningOut, kAlarm, 0, false));
    ASSERT_TRUE(Board().WdtReload(5));
    Advance(4999);
    EXPECT_EQ(Get(&LinuxBoard::WdtRunning), 1);
    int state = -1;
    ASSERT_TRUE(Board().Event(kWatchdogChannel, state));
    EXPECT_EQ(state, 0);
    Advance(1);
    EXPECT_EQ(Get(&LinuxBoard::WdtRunning), 0);
    EXPECT_EQ(Get(&LinuxBoard::WdtTimeout), 1);
    ASSERT_TRUE(Board().Event(kWatchdogChannel, state));
    EXPECT_EQ(state, 1);
    int level = -1;
    ASSERT_TRUE(Board().Out(dev::Call::GetWarningOut, kLamp, level));
    EXPECT_EQ(level, 1);
    ASSERT_TRUE(Board().Out(dev::Call::GetWarningOut, kAlarm, level));
    EXPECT_EQ(level, 0);

    // A reload starts it again; the timeout stays until the event is cleared.
    ASSERT_TRUE(Board().WdtReload(5));
    EXPECT_EQ(Get(&LinuxBoard::WdtTimeout), 1);
    ASSERT_TRUE(Board().ClearEvent(kWatchdogChannel));
    EXPECT_EQ(Get(&LinuxBoard::WdtTimeout), 0);
    ASSERT_TRUE(Board().Event(kWatchdogChannel, state));
    EXPECT_EQ(state, 0);
}

TEST_F(WatchdogTest, AResetByTheWatchdogBeforeThisStartIsItsTimeout) {
    Write(Record("watchdog.bootstatus"), std::to_string(WDIOF_CARDRESET) + "\n");
    ASSERT_TRUE(Board().WdtResetMask(0));
    ASSERT_TRUE(Board().WdtReload(5));
    EXPECT_EQ(Get(&LinuxBoard::WdtTimeout), 1);
    int state = -1;
    ASSERT_TRUE(Board().Event(kWatchdogChannel, state));
    EXPECT_EQ(state, 1);
}

TEST_F(WatchdogTest, PeriodsOutsideTheCounterAreRefused) {
    EXPECT_FALSE(Board().WdtReload(0));
    EXPECT_FALSE(Board().WdtReload(256));
    EXPECT_EQ(Get(&LinuxBoard::WdtRunning), 0);
}

// What sysfs tells of the device before it is opened: a reset by the watchdog is its timeout from
// the start (with the reset masked, as the settings have it by default, so the device is never
// opened); nowayout keeps the device open and alive once armed, whatever masks or stops it.
class WatchdogFactsTest : public LinuxBoardTest {
protected:
    void Describe(const std::string& file, const std::string& text) {
        LinuxBoardTest::Describe(kPanelDescription);
        std::filesystem::create_directories(Sysfs("class/watchdog/watchdog0"));
        Write(Sysfs("class/watchdog/watchdog0/" + file), text);
        ASSERT_TRUE(Board().OpenDriver());
    }
    std::vector<std::string> Calls() { return Lines(Record("watchdog.log")); }
    std::string Last() {
        const std::vector<std::string> calls = Calls();
        return calls.empty() ? "" : calls.back();
    }
};

TEST_F(WatchdogFactsTest, AResetByTheWatchdogIsReadAtTheStartWithoutOpeningTheDevice) {
    Describe("bootstatus", std::to_string(WDIOF_CARDRESET) + "\n");
    int timeout = -1, state = -1;
    ASSERT_TRUE(Board().WdtTimeout(timeout));
    EXPECT_EQ(timeout, 1);
    ASSERT_TRUE(Board().Event(kWatchdogChannel, state));
    EXPECT_EQ(state, 1);
    ASSERT_TRUE(Board().WdtReload(5));
    EXPECT_TRUE(Calls().empty()) << "opening the device would have armed it";
}

TEST_F(WatchdogFactsTest, ANowayoutDeviceIsKeptAliveAndAStopTellsTheReset) {
    Describe("nowayout", "1\n");
    ASSERT_TRUE(Board().WdtResetMask(0));
    ASSERT_TRUE(Board().WdtReload(5));
    ASSERT_TRUE(Board().WdtResetMask(1)); // masked: the device cannot be stopped, so it is pinged
    EXPECT_EQ(Last(), "WDIOC_KEEPALIVE");
    int running = -1;
    for (int second = 0; second < 3; ++second) {
        Advance(1000);
        const std::size_t before = Calls().size();
        ASSERT_TRUE(Board().WdtRunning(running));
        EXPECT_EQ(Calls().size(), before + 1) << "no keepalive in second " << second;
        EXPECT_EQ(Last(), "WDIOC_KEEPALIVE");
    }
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Board().WdtStop());
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("the machine will reset 5 s after the monitor ends"),
        std::string::npos);
    Advance(1000);
    ASSERT_TRUE(Board().WdtRunning(running));
    EXPECT_EQ(running, 0);
    EXPECT_EQ(Last(), "WDIOC_KEEPALIVE") << "stopped, and still kept alive while the monitor runs";
    for (const std::string& call : Calls())
        EXPECT_TRUE(call != "write V" && call.rfind("close", 0) != 0) << call;
}

// A board without a watchdog device cannot reset the machine: enabling the reset fails and says
// so; the countdown itself still works.
using WatchdoglessTest = LinuxBoardTest;

TEST_F(WatchdoglessTest, EnablingTheResetFailsAndIsTold) {
    Describe("");
    ASSERT_TRUE(Board().OpenDriver());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Board().WdtResetMask(0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot reset the machine"), std::string::npos);
    EXPECT_TRUE(Board().WdtReload(5));
}

// A device that tells its countdown: the library's follows it (a device that rounds the period
// down runs out sooner).
class TimeLeftNode final : public DeviceNode {
public:
    int Ioctl(unsigned long request, void* argument) override {
        if (request == WDIOC_GETTIMELEFT)
            *static_cast<int*>(argument) = 3;
        return 0;
    }
    int Write(const void*, std::size_t) override { return 0; }
};

class TimeLeftOpener final : public DeviceOpener {
public:
    std::unique_ptr<DeviceNode> Open(const std::string&, int&) override {
        return std::make_unique<TimeLeftNode>();
    }
};

// A device that refuses the period (EINVAL) keeps its own, and one that rounds it answers the one
// it took: that period is in force, for the countdown too, and told once.
class PeriodNode final : public DeviceNode {
public:
    explicit PeriodNode(bool refuses) : m_refuses(refuses) {}
    int Ioctl(unsigned long request, void* argument) override {
        if (request == WDIOC_SETTIMEOUT && m_refuses)
            return EINVAL;
        if (request == WDIOC_SETTIMEOUT)
            *static_cast<int*>(argument) = 32;
        if (request == WDIOC_GETTIMEOUT)
            *static_cast<int*>(argument) = 60;
        return request == WDIOC_GETTIMELEFT ? ENOTTY : 0;
    }
    int Write(const void*, std::size_t) override { return 0; }

private:
    bool m_refuses;
};

class PeriodOpener final : public DeviceOpener {
public:
    explicit PeriodOpener(bool refuses) : m_refuses(refuses) {}
    std::unique_ptr<DeviceNode> Open(const std::string&, int& error) override {
        if (m_denied) {
            error = EACCES;
            return nullptr;
        }
        return std::make_unique<PeriodNode>(m_refuses);
    }
    bool m_denied = false;

private:
    bool m_refuses;
};

TEST(WatchdogPeriodTest, ThePeriodTheDeviceTookIsInForceAndToldOnce) {
    const struct {
        bool refuses;
        int inForce;
        const char* told;
    } cases[] = {
        {true, 60, "refused a period of 30 s and keeps its own 60 s"},
        {false, 32, "runs with 32 s instead of 30 s"},
    };
    for (const auto& c : cases) {
        std::int64_t now = 0;
        PeriodOpener opener(c.refuses);
        Watchdog w(&opener, "/dev/watchdog" + std::to_string(c.inForce), [&] { return now; });
        ASSERT_TRUE(w.SetResetMask(0));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(w.Reload(30));
        ASSERT_TRUE(w.Reload(30));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(told.find(c.told), told.rfind(c.told)) << "told once: " << told;
        EXPECT_EQ(w.PeriodInForce().value_or(0), c.inForce);
        now = 30000;
        EXPECT_FALSE(w.Settle().expired) << "the device resets only after its own period";
        now = c.inForce * 1000;
        EXPECT_TRUE(w.Settle().expired);
    }
}

// A device the monitor may not open: the reset it is asked for cannot happen, so the countdown is
// a failed call, never "running".
TEST(WatchdogPeriodTest, AnUnarmedWatchdogIsNeverRunning) {
    std::int64_t now = 0;
    PeriodOpener opener(false);
    opener.m_denied = true;
    Watchdog w(&opener, "/dev/watchdog-denied", [&] { return now; });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(w.SetResetMask(0) && w.Reload(5));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Permission denied"), std::string::npos);
    int running = -1;
    EXPECT_FALSE(w.Running(running));
    ASSERT_TRUE(w.SetResetMask(1)); // the library's countdown alone
    EXPECT_TRUE(w.Running(running));
    EXPECT_EQ(running, 1);
}

TEST(WatchdogTimeLeftTest, TheCountdownFollowsTheDevicesTimeLeft) {
    std::int64_t now = 0;
    TimeLeftOpener opener;
    Watchdog w(&opener, "/dev/watchdog", [&] { return now; });
    ASSERT_TRUE(w.SetResetMask(0));
    ASSERT_TRUE(w.Reload(5));
    now = 2999;
    EXPECT_FALSE(w.Settle().expired);
    now = 3000;
    EXPECT_TRUE(w.Settle().expired);
}

} // namespace
} // namespace qv::hw::test
