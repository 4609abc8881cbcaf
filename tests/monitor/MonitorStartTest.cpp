// Start-up of the monitor: the command line's mode, one instance per machine, socket start-up,
// defaults, the driver's retries and version check, the mirror driver's absence.
#include "MonitorFixture.h"
#include "platform/Sockets.h"
#include "tests/support/ChildProcess.h"

#include "monitor/MonitorIds.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"
#include "settings/CQV_Registry.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

using namespace qv::test;

// The mode depends on the whole argument text: case, surrounding blanks and a second argument each
// turn it back to user mode. The command line is checked along three routes that must agree: the
// application's method, the free function and the template chosen by the dialog.
TEST(MonitorCommandLine, OnlyTheExactWordSelectsSupervisorMode) {
    struct Case {
        std::vector<std::string> args;
        int supervisor;
    } cases[] = {
        {{"supervisorkey"}, 1},      {{"SUPERVISORKEY"}, 0},
        {{"Supervisorkey"}, 0},      {{"supervisorkey "}, 0},
        {{" supervisorkey"}, 0},     {{}, 0},
        {{"supervisorkey", "x"}, 0}, {{""}, 0},
        {{"supervisor"}, 0},
    };
    CMonitorApp app;
    for (const Case& c : cases) {
        // The first word stands for the program name, which is not part of the command line that
        // is compared.
        std::vector<std::string> words = {"qvwatch"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        // The pointers refer to the text inside words, so they are collected only after that
        // vector is complete. Adding a word later could move the strings and leave them dangling.
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        const std::string line = app.m_lpCmdLine;
        EXPECT_EQ(app.IsSupervisorMode(), c.supervisor) << '"' << line << '"';
        EXPECT_EQ(IsSupervisorMode(), c.supervisor) << '"' << line << '"';
        // The template is already chosen in the constructor, so a dialog has to be built after
        // SetCommandLine; changing the mode later would not be seen by this one.
        CMonitorDlg dlg;
        EXPECT_EQ(dlg.m_nTemplateID, c.supervisor ? IDD_MONITOR_SUPERVISOR : IDD_MONITOR_USER)
            << '"' << line << '"';
    }
}

// These tests set the mode and then call InitInstance or InitDriver themselves, because the steps
// of starting are what they examine.
class MonitorStartTest : public MonitorTest {};

TEST_F(MonitorStartTest, DefaultsAreWrittenBeforeTheDriverIsChecked) {
    SetMode(true);
    // No retries and a wait of 1 ms keep the missing driver from holding up the test. The Retry
    // value also serves as the existing setting that the defaults must not overwrite.
    SetSetting("RETRY", "Retry", "0");
    SetSetting("RETRY", "Wait", "1");
    ASSERT_TRUE(m_board->SetDriverPresent(false));
    std::optional<std::string> voltFlag, retry;
    // Read while message 3 is shown, that is after the driver was found missing.
    qv::window::ScriptNextModal([&](CDialog& box) {
        voltFlag = GetSetting("VOLT", "Flag");
        retry = GetSetting("RETRY", "Retry");
        qv::window::PressButton(box, 5500);
    });
    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_EQ(voltFlag, "1");
    EXPECT_EQ(retry, "0"); // an existing value is left as it was
    // The dialog object exists but never got a window: the driver is checked after the object is
    // made and before the window is created.
    ASSERT_NE(g_pMonitorDlg, nullptr);
    EXPECT_EQ(g_pMonitorDlg->m_hWnd, 0u);
}

TEST_F(MonitorStartTest, SocketFailureShowsMessageTwoAndEnds) {
    SetMode(true);
    qv::FailWsaStartupForTest(true);
    auto seen = AnswerNextBox(5500);
    EXPECT_FALSE(m_app.InitInstance());
    qv::FailWsaStartupForTest(false);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Error Message");
    EXPECT_EQ(seen->line1, "Sockets initialization failed.");
    EXPECT_EQ(g_pMonitorDlg, nullptr);
}

TEST_F(MonitorStartTest, StartedMonitorIsTheMainWindowAndWatchesTheSignals) {
    SetMode(true);
    EXPECT_TRUE(m_app.InitInstance());
    ASSERT_NE(g_pMonitorDlg, nullptr);
    EXPECT_EQ(m_app.m_pMainWnd, g_pMonitorDlg);
    EXPECT_NE(g_pMonitorDlg->m_hWnd, 0u);
    EXPECT_FALSE(g_pMonitorDlg->IsWindowVisible()); // the tray icon is the way in
    ASSERT_NE(m_tray.Find(g_pMonitorDlg->m_hWnd, 0), nullptr);

    // SIGTERM ends it as a confirmed Close: window gone, watchdog stopped, icon removed.
    g_pMonitorDlg->OnTimer(kPollTimerId);
    // The poll has started the watchdog. Without this check, the 0 expected after the signal could
    // also mean that it never ran.
    ASSERT_EQ(Snapshot().watchdog.running, 1);
    // The handle is copied because it is still needed for the checks after the window has gone.
    const HWND hwnd = g_pMonitorDlg->m_hWnd;
    ::raise(SIGTERM);
    // The signal doesn't end the process. The close follows from the message loop, so messages
    // must be handled until the window disappears, for three seconds at most.
    EXPECT_TRUE(qv::window::PumpMessagesUntil([&] { return !IsWindow(hwnd); }, 3000));
    EXPECT_EQ(Snapshot().watchdog.running, 0);
    EXPECT_EQ(m_tray.Find(hwnd, 0), nullptr);
    // The application's own loop never ran here, so its last step is called by hand.
    m_app.ExitInstance();
}

// The driver's retries: "Retry" + 1 attempts, a wait of "Wait" after each, then message 3.
struct RetryCase {
    // Both settings are kept as text, in the form in which they are stored.
    const char* retry;
    const char* waitMs;
    // Retry counts the attempts after the first, so 2 gives 3. A negative number counts as none:
    // -3 still gives 1.
    int attempts;
};
// What the case sets, as its test's name, instead of its bytes (pointers, new every build).
void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << "retry " << c.retry << " wait " << c.waitMs;
}

class MonitorRetryTest : public MonitorTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(MonitorRetryTest, GivesUpWithMessageThreeAfterTheLastWait) {
    const RetryCase& c = GetParam();
    SetMode(true);
    SetSetting("RETRY", "Retry", c.retry);
    SetSetting("RETRY", "Wait", c.waitMs);
    TestMonitorDlg dlg;
    // Makes every attempt to open the driver fail, while the dialog counts them.
    dlg.m_bDriverAbsent = true;
    auto seen = AnswerNextBox(5500);
    // A steady clock is used because a change of the system time would distort the difference.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dlg.InitDriver(), 0);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_EQ(dlg.m_nOpenAttempts, c.attempts);
    // The wait also follows the last attempt: one attempt with a wait of 200 must take at least
    // 200 ms, and three with 50 at least 150. There is no upper bound, so a slow machine doesn't
    // fail the test.
    EXPECT_GE(elapsed, c.attempts * std::atoi(c.waitMs));
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Error Message");
    EXPECT_EQ(seen->line1, "The orvane driver not found.");
    EXPECT_EQ(seen->line2, "Install the latest driver.");
    // After the message InitDriver asks the program to quit. The request is looked for once the
    // waiting messages have been handled.
    qv::window::PumpMessages();
    EXPECT_TRUE(qv::window::QuitPosted());
}

INSTANTIATE_TEST_SUITE_P(Retries, MonitorRetryTest,
                         ::testing::Values(RetryCase{"0", "200", 1}, RetryCase{"2", "50", 3},
                                           RetryCase{"-3", "50", 1}));

TEST_F(MonitorStartTest, DriverFoundOnALaterAttemptPasses) {
    SetMode(true);
    SetSetting("RETRY", "Retry", "2");
    SetSetting("RETRY", "Wait", "10");
    int attempts = 0;
    // The driver answers on the third attempt.
    struct Late : TestMonitorDlg {
        // The counter lies outside the object and is raised on each call. Attempts 1 and 2 return
        // 2, which counts as a failure; the third goes straight to CMonitorDlg and opens the
        // simulated driver.
        int* pAttempts;
        explicit Late(int* p) : pAttempts(p) {}
        int GetDrvHandle() override { return ++*pAttempts < 3 ? 2 : CMonitorDlg::GetDrvHandle(); }
    } late(&attempts);
    EXPECT_EQ(late.InitDriver(), 1);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(qv::window::PendingModalScripts(), 0);
}

// The version check: 1.0 and later pass; older or unreadable give message 4.
struct VersionCase {
    int major, minor;
    // False makes the version call itself fail. The last case pairs this with 1.0, a number that
    // would pass, so only the failed call can be the cause of message 4.
    bool readable;
    bool passes;
};
// What the case sets, as its test's name, instead of its bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << "version " << c.major << "." << c.minor << (c.readable ? "" : " unreadable");
}

class MonitorVersionTest : public MonitorTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(MonitorVersionTest, OldOrUnreadableVersionGivesMessageFour) {
    const VersionCase& c = GetParam();
    SetMode(true);
    ASSERT_TRUE(m_board->SetDriverVersion(c.major, c.minor));
    // Set in both directions, so a readable case states plainly that the call works.
    ASSERT_TRUE(m_board->SetCallFailing(qv::sim::Call::GetDrvVersion, !c.readable));
    TestMonitorDlg dlg;
    // An answer is queued even where no box is expected. If one came up wrongly, it would be
    // closed and reported through shown instead of blocking the test.
    auto seen = AnswerNextBox(5500);
    EXPECT_EQ(dlg.InitDriver(), c.passes ? 1 : 0);
    EXPECT_EQ(seen->shown, !c.passes);
    if (!c.passes) {
        EXPECT_EQ(seen->line1, "The old orvane driver version.");
        EXPECT_EQ(seen->line2, "Update the driver.");
    }
    // In the passing cases the answer was not used. Left in the queue, it would be given to the
    // next box, possibly in another test.
    qv::window::ClearModalScripts();
}

INSTANTIATE_TEST_SUITE_P(Versions, MonitorVersionTest,
                         ::testing::Values(VersionCase{1, 0, true, true}, VersionCase{0, 9, true, false},
                                           VersionCase{2, 0, true, true}, VersionCase{1, 0, false, false}));

TEST_F(MonitorStartTest, WithoutTheMirrorDriverMirrorMonitoringIsSwitchedOffInTheSettings) {
    SetMode(true);
    CQV_Registry defaults;
    // The defaults are created first, so that the value set below is the one InitDriver finds.
    defaults.CreateDefaultReg();
    SetSetting("MIRROR", "Flag", "1");
    ASSERT_TRUE(m_board->SetMirrorPresent(false));
    TestMonitorDlg dlg;
    // A missing mirror driver is not a failed start: InitDriver still returns 1, but it turns the
    // stored setting to 0 so that the mirror is not monitored.
    EXPECT_EQ(dlg.InitDriver(), 1);
    EXPECT_EQ(dlg.m_bMirrorDriver, 0);
    EXPECT_EQ(GetSetting("MIRROR", "Flag"), "0");

    ASSERT_TRUE(m_board->SetMirrorPresent(true));
    // The setting is raised again by hand because the first part left it at 0. With the driver
    // present it must stay as it is.
    SetSetting("MIRROR", "Flag", "1");
    TestMonitorDlg withMirror;
    EXPECT_EQ(withMirror.InitDriver(), 1);
    EXPECT_EQ(withMirror.m_bMirrorDriver, 1);
    EXPECT_EQ(GetSetting("MIRROR", "Flag"), "1");
}

// The real program on a board without its driver: message 3, exit 1, the watchdog never started.
TEST_F(MonitorStartTest, NoDriverEndsTheProgramWithExitOne) {
    // The child process reads the same stored settings and the same simulated board as the test,
    // so both are prepared before it starts.
    SetSetting("RETRY", "Retry", "0");
    SetSetting("RETRY", "Wait", "10");
    ASSERT_TRUE(m_board->SetDriverPresent(false));
    // There is nobody to press a button in the child. The variable supplies the answer, and the
    // box's text is found in the error output, with a bar between its two lines.
    ChildProcess monitor({"qvwatch"}, {"QV_MSGBOX_ANSWER=1"}, m_state.file("monitor.err"));
    EXPECT_EQ(monitor.Wait(10000), 1) << ReadFile(m_state.file("monitor.err"));
    EXPECT_NE(ReadFile(m_state.file("monitor.err"))
                  .find("msgbox: Error Message: The orvane driver not found. | Install the latest driver."),
              std::string::npos)
        << ReadFile(m_state.file("monitor.err"));
    EXPECT_EQ(Snapshot().watchdog.reloads, 0);
}

// SIGTERM while the program waits for its driver ends it as at any other time: at once, exit 0,
// the watchdog never started.
TEST_F(MonitorStartTest, SigtermWhileWaitingForTheDriverEndsTheProgramCleanly) {
    SetSetting("RETRY", "Retry", "2");
    SetSetting("RETRY", "Wait", "60000");
    ASSERT_TRUE(m_board->SetDriverPresent(false));
    ChildProcess monitor({"qvwatch"}, {"QV_MSGBOX_ANSWER=1"}, m_state.file("monitor.err"));
    ASSERT_TRUE(monitor.Started());
    // The lock file is made just before the start-up's checks, the driver's first open soon after.
    ASSERT_TRUE(qv::window::PumpMessagesUntil(
        [&] { return std::filesystem::exists(m_state.file("ORVANE_MUTEX.mutex")); }, 10000));
    qv::window::PumpMessagesFor(300);
    ASSERT_TRUE(monitor.Running());
    monitor.Signal(SIGTERM);
    EXPECT_EQ(monitor.Wait(5000), 0) << ReadFile(m_state.file("monitor.err"));
    EXPECT_EQ(ReadFile(m_state.file("monitor.err")).find("msgbox:"), std::string::npos)
        << "no box for a start the operator ended";
    EXPECT_EQ(Snapshot().watchdog.reloads, 0);
}

// The real program, twice: the second says so and ends, the first goes on polling.
TEST_F(MonitorStartTest, SecondInstanceShowsMessageOneAndLeavesTheFirstRunning) {
    ChildProcess first({"qvwatch", "supervisorkey"}, {}, m_state.file("first.err"));
    ASSERT_TRUE(first.Started());
    // A first reload shows that the first instance has come through its start and is polling.
    // Starting the second one earlier would leave open which of them is first.
    ASSERT_TRUE(qv::window::PumpMessagesUntil([&] { return Snapshot().watchdog.reloads >= 1; }, 10000))
        << ReadFile(m_state.file("first.err"));

    ChildProcess second({"qvwatch", "supervisorkey"}, {"QV_MSGBOX_ANSWER=1"}, m_state.file("second.err"));
    EXPECT_EQ(second.Wait(10000), 1) << "a start that ends on an error message exits 1";
    EXPECT_NE(ReadFile(m_state.file("second.err"))
                  .find("msgbox: Error Message: Orvane has started. | Terminate the orvane in starting."),
              std::string::npos)
        << ReadFile(m_state.file("second.err"));

    // The count is taken after the second has ended, so any growth comes from the first instance.
    const auto reloads = Snapshot().watchdog.reloads;
    EXPECT_TRUE(qv::window::PumpMessagesUntil([&] { return Snapshot().watchdog.reloads > reloads; }, 5000));
    EXPECT_TRUE(first.Running());
    first.Signal(SIGTERM);
    // SIGTERM is an orderly end: exit code 0 and the watchdog stopped, unlike the 1 of a start
    // that ended on a message.
    EXPECT_EQ(first.Wait(10000), 0);
    EXPECT_EQ(Snapshot().watchdog.running, 0);
}
