// The watchdog on the record folder's device: armed exactly while its reset is enabled, kept
// alive by every reload, stopped with the magic close; the library's own countdown latches the
// watchdog's event and switches the outputs its masks let it.
#include "LinuxBoardFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/watchdog.h>

namespace qv::hw::test {
namespace {

using ::testing::ElementsAre;

constexpr int kLamp = 2;
constexpr int kAlarm = 3;
constexpr int kWatchdogChannel = 11;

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
                                     "write V", "close: stopped"));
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
    ASSERT_TRUE(Board().SetOut(kLamp, 0, false));
    ASSERT_TRUE(Board().SetOut(kAlarm, 0, false));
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
    ASSERT_TRUE(Board().Out(kLamp, level));
    EXPECT_EQ(level, 1);
    ASSERT_TRUE(Board().Out(kAlarm, level));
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
