// Every test here runs ExitWindowsEx in dry-run only: the fixture sets QV_POWER=dry-run, and no test
// sets anything else, so no test can shut down, reboot or log off this machine.
#include "platform/Power.h"
#include "platform/NamedMutex.h"
#include "tests/support/SyslogSink.h"
#include "tests/support/TempStateDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

// The system's own sequence: open the token, look the privilege up, adjust, close.
bool SetShutdownPrivilege(bool enable) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES tp{};
    if (!LookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid)) {
        CloseHandle(token);
        return false;
    }
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : SE_PRIVILEGE_ENABLED_BY_DEFAULT;
    // AdjustTokenPrivileges also returns TRUE when a privilege was not assigned and tells so only
    // through the last error, so this result means just that the call was accepted.
    const BOOL ok = AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
    CloseHandle(token);
    return ok;
}

// Gives each test its own power.log and a known start: dry run on, shutdown privilege off. A test
// that wants a request accepted must enable the privilege itself, unless it asks for a log-off or
// sets an OS version that needs none.
class PowerTest : public qv::test::StateDirTest {
protected:
    void SetUp() override {
        ::setenv("QV_POWER", "dry-run", 1);
        ASSERT_TRUE(SetShutdownPrivilege(false)); // the privilege is per process: start from "off"
    }

    // A missing file gives an empty list, just like an empty one. A test that cares about the
    // difference checks for the file itself.
    std::vector<std::string> PowerLog() const {
        std::vector<std::string> lines;
        std::ifstream in(m_state.file("power.log"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// "<unix time ms> ExitWindowsEx flags=<n> <what>": the part after the time.
std::string WithoutTime(const std::string& line) {
    // Thirteen digits fit millisecond times from 2001 to 2286, so a time in seconds would not
    // match. The pattern is static to be compiled only once.
    static const std::regex form(R"(^(\d{13}) (ExitWindowsEx flags=.*)$)");
    std::smatch m;
    // A line of another form comes back with a prefix, so the caller's comparison fails and shows
    // the line.
    return std::regex_match(line, m, form) ? m[2].str() : "malformed: " + line;
}

TEST_F(PowerTest, ShutdownWithoutThePrivilegeFailsAndRecordsNothing) {
    for (UINT flags : {EWX_SHUTDOWN, EWX_SHUTDOWN | EWX_FORCE, EWX_REBOOT, EWX_POWEROFF}) {
        // Cleared on each round, so the error checked below comes from this call and not from the
        // one before.
        SetLastError(0);
        EXPECT_FALSE(ExitWindowsEx(flags, 0)) << flags;
        EXPECT_EQ(GetLastError(), ERROR_PRIVILEGE_NOT_HELD);
    }
    // PowerLog would be empty for an empty file too. Here the file must not have been created at
    // all.
    EXPECT_FALSE(std::filesystem::exists(m_state.file("power.log")));
}

TEST_F(PowerTest, EnabledPrivilegeRecordsTheRequestsInDryRun) {
    ASSERT_TRUE(SetShutdownPrivilege(true));
    EXPECT_TRUE(ExitWindowsEx(EWX_SHUTDOWN, 0));
    EXPECT_TRUE(ExitWindowsEx(EWX_SHUTDOWN | EWX_FORCE, 0));
    const auto lines = PowerLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(WithoutTime(lines[0]), "ExitWindowsEx flags=1 shutdown");
    // Flags 5 is shutdown (1) plus force (4). The number is logged as passed, followed by its
    // meaning.
    EXPECT_EQ(WithoutTime(lines[1]), "ExitWindowsEx flags=5 shutdown, force");
}

TEST_F(PowerTest, TheNinetyFiveFamilyNeedsNoPrivilege) {
    ::setenv("QV_OSVERSION", "1.4.10", 1);
    // Succeeds although SetUp turned the privilege off: with this OS version it is not asked for.
    EXPECT_TRUE(ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, 0));
    ::unsetenv("QV_OSVERSION");
    // The same request is refused once the variable is gone, so the version is looked up at each
    // call. The single line in the log belongs to the first request.
    EXPECT_FALSE(ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, 0));
    const auto lines = PowerLog();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(WithoutTime(lines[0]), "ExitWindowsEx flags=12 poweroff, force");
}

TEST_F(PowerTest, EveryRemoteRequestFlagIsDescribed) {
    ASSERT_TRUE(SetShutdownPrivilege(true));
    // Log-off is the value 0, so force alone (4) reads as a forced log-off. In 9, poweroff (8)
    // wins over shutdown (1) and only poweroff is named.
    const struct {
        UINT flags;
        const char* line;
    } cases[] = {
        {0, "ExitWindowsEx flags=0 logoff"},        {2, "ExitWindowsEx flags=2 reboot"},
        {8, "ExitWindowsEx flags=8 poweroff"},      {4, "ExitWindowsEx flags=4 logoff, force"},
        {6, "ExitWindowsEx flags=6 reboot, force"}, {12, "ExitWindowsEx flags=12 poweroff, force"},
        {9, "ExitWindowsEx flags=9 poweroff"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(ExitWindowsEx(c.flags, 0)) << c.flags;
    const auto lines = PowerLog();
    // Must hold before the loop, which uses the index of a log line for the table as well.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(WithoutTime(lines[i]), cases[i].line);
}

TEST_F(PowerTest, DisablingThePrivilegeRefusesAgainButLogOffNeedsNone) {
    ASSERT_TRUE(SetShutdownPrivilege(true));
    ASSERT_TRUE(SetShutdownPrivilege(false)); // SE_PRIVILEGE_ENABLED_BY_DEFAULT alone leaves it off
    EXPECT_FALSE(ExitWindowsEx(EWX_SHUTDOWN, 0));
    // The privilege is still off here, so this success shows that the check depends on the kind of
    // request.
    EXPECT_TRUE(ExitWindowsEx(EWX_LOGOFF, 0));
    const auto lines = PowerLog();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(WithoutTime(lines[0]), "ExitWindowsEx flags=0 logoff");
}

TEST_F(PowerTest, UnknownFlagBitsAreRefused) {
    ASSERT_TRUE(SetShutdownPrivilege(true));
    // One unknown bit refuses the whole request, even beside a valid flag. It is not masked out
    // and the rest carried out.
    EXPECT_FALSE(ExitWindowsEx(EWX_SHUTDOWN | 0x100, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(PowerLog().empty());
}

TEST_F(PowerTest, UnwritableStateFolderFailsTheDryRun) {
    ASSERT_TRUE(SetShutdownPrivilege(true));
    std::filesystem::create_directory(m_state.file("power.log")); // power.log cannot be opened as a file
    // The privilege is held and the flag is valid, so the failure comes from the log: a dry run
    // that cannot be recorded does not count as done.
    EXPECT_FALSE(ExitWindowsEx(EWX_SHUTDOWN, 0));
}

TEST(ProcessToken, LookupKnowsOnlyTheShutdownPrivilege) {
    LUID luid{};
    EXPECT_TRUE(LookupPrivilegeValue(nullptr, "SeShutdownPrivilege", &luid));
    LUID upper{};
    // The name is matched without regard to case, and an empty system name means the local one, as
    // null does. Both spellings must give the same LUID.
    EXPECT_TRUE(LookupPrivilegeValue("", "SESHUTDOWNPRIVILEGE", &upper));
    EXPECT_EQ(upper.LowPart, luid.LowPart);
    // A real Windows privilege, but not one that is known here, so the lookup fails instead of
    // inventing a LUID.
    EXPECT_FALSE(LookupPrivilegeValue(nullptr, "SeDebugPrivilege", &luid));
    EXPECT_EQ(GetLastError(), ERROR_NO_SUCH_PRIVILEGE);
    EXPECT_FALSE(LookupPrivilegeValue("\\\\otherhost", SE_SHUTDOWN_NAME, &luid));
}

TEST(ProcessToken, HandlesAndAccessRightsAreChecked) {
    TOKEN_PRIVILEGES tp{};
    tp.PrivilegeCount = 1;
    ASSERT_TRUE(LookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid));
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;

    HANDLE token = nullptr;
    int otherProcess = 0;
    // Only the current process's handle is accepted, and any other pointer is refused.
    EXPECT_FALSE(OpenProcessToken(&otherProcess, TOKEN_ADJUST_PRIVILEGES, &token));

    // Opened for querying only: no adjusting.
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CloseHandle(token));
    EXPECT_FALSE(CloseHandle(token));
    // The variable still holds the old value, but the token is closed. The error is now the
    // invalid handle, where the open query-only token gave access denied.
    EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The current process's handle is a pseudo handle: closing it succeeds and has nothing to
    // release.
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
}

TEST(ProcessToken, AdjustReportsThePreviousStateAndUnheldPrivileges) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
    TOKEN_PRIVILEGES tp{};
    tp.PrivilegeCount = 1;
    ASSERT_TRUE(LookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid));
    // The privilege belongs to the process and an earlier test may have left it on, so it is
    // switched off first. Otherwise the previous state checked below would not be certain.
    tp.Privileges[0].Attributes = 0;
    ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    TOKEN_PRIVILEGES previous{};
    DWORD length = 0;
    // Enables the privilege and returns the state from before the call, so the attributes are 0
    // although they are being set to enabled. The length is the size of that one-privilege
    // structure.
    ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, sizeof previous, &previous, &length));
    EXPECT_EQ(previous.PrivilegeCount, 1u);
    EXPECT_EQ(previous.Privileges[0].Attributes, 0u);
    EXPECT_EQ(length, sizeof previous);

    TOKEN_PRIVILEGES unheld{};
    unheld.PrivilegeCount = 1;
    unheld.Privileges[0].Luid = LUID{12345, 0};
    unheld.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // A LUID the token does not hold still gives TRUE. Only ERROR_NOT_ALL_ASSIGNED tells, so
    // callers must look at the last error even after success.
    EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &unheld, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ALL_ASSIGNED);

    // With the disable-all argument the new state may be null. It also leaves the privilege off
    // for tests that run later in this process.
    EXPECT_TRUE(AdjustTokenPrivileges(token, TRUE, nullptr, 0, nullptr, nullptr)); // disable all
    CloseHandle(token);
}

TEST(ProcessToken, CloseHandleAlsoClosesMutexHandles) {
    qv::test::TempStateDir state; // the mutex lock files live in the state folder
    HANDLE mutex = CreateMutex(nullptr, FALSE, "QV_CLOSEHANDLE_TEST");
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(CloseHandle(mutex));
    EXPECT_FALSE(CloseHandle(mutex));
    // A named mutex lives only as long as a handle to it is open, so finding nothing by name shows
    // that CloseHandle really released it.
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, "QV_CLOSEHANDLE_TEST"), nullptr)
        << "the last handle was closed";
}

// The backend choice and the systemd commands are checked as pure decisions: nothing is run.
TEST(PowerBackend, UnsetMeansDryRun) {
    EXPECT_EQ(qv::PowerBackendFor(nullptr), qv::PowerBackend::DryRun);
    EXPECT_EQ(qv::PowerBackendFor(""), qv::PowerBackend::DryRun);
    EXPECT_EQ(qv::PowerBackendFor("dry-run"), qv::PowerBackend::DryRun);
    EXPECT_EQ(qv::PowerBackendFor("systemd"), qv::PowerBackend::Systemd);
    // The match is exact, case included. A value that is not recognised becomes Unknown and falls
    // back to neither dry run nor systemd.
    EXPECT_EQ(qv::PowerBackendFor("Systemd"), qv::PowerBackend::Unknown);
    EXPECT_EQ(qv::PowerBackendFor("yes"), qv::PowerBackend::Unknown);
}

TEST(PowerBackend, SystemdCommands) {
    using testing::ElementsAre;
    // Shutdown and poweroff map to the same command, and force adds --ignore-inhibitors. With
    // --no-ask-password the command does not stop to ask for a password.
    EXPECT_THAT(qv::SystemdCommand(EWX_SHUTDOWN), ElementsAre("systemctl", "--no-ask-password", "poweroff"));
    EXPECT_THAT(qv::SystemdCommand(EWX_SHUTDOWN | EWX_FORCE),
                ElementsAre("systemctl", "--no-ask-password", "poweroff", "--ignore-inhibitors"));
    EXPECT_THAT(qv::SystemdCommand(EWX_POWEROFF), ElementsAre("systemctl", "--no-ask-password", "poweroff"));
    EXPECT_THAT(qv::SystemdCommand(EWX_REBOOT | EWX_FORCE),
                ElementsAre("systemctl", "--no-ask-password", "reboot", "--ignore-inhibitors"));
    // Logging off goes to loginctl instead of systemctl, as it ends a session and not the machine.
    EXPECT_THAT(qv::SystemdCommand(EWX_LOGOFF),
                ElementsAre("loginctl", "--no-ask-password", "terminate-session", ""));
}

// The systemd backend's command, through harmless stand-ins: its outcome when it ends in time,
// and a command that does not end holds the caller only for the wait (the window thread must go
// on polling), its late failure told to syslog.
TEST_F(PowerTest, APowerCommandIsAwaitedOnlyForItsWait) {
    using namespace std::chrono;
    // Each way of failing has its own error: a command that ends with failure, a program that does
    // not exist, and an empty command line. The error of the successful row is not compared.
    struct Case {
        std::vector<std::string> args;
        BOOL result;
        DWORD error;
    } cases[] = {{{"true"}, TRUE, 0},
                 {{"false"}, FALSE, ERROR_ACCESS_DENIED},
                 {{"/nonexistent/qvtest-no-such-program"}, FALSE, ERROR_FILE_NOT_FOUND},
                 {{}, FALSE, ERROR_INVALID_PARAMETER}};
    for (const Case& c : cases) {
        SetLastError(0);
        // Ten seconds is far more than these commands need, so their real outcome is returned and
        // not the one for a command still running.
        EXPECT_EQ(qv::RunPowerCommand(c.args, seconds(10)), c.result) << testing::PrintToString(c.args);
        if (!c.result) {
            EXPECT_EQ(GetLastError(), c.error) << testing::PrintToString(c.args);
        }
    }

    // Set up before the command starts, so that no message can be missed.
    qv::test::SyslogSink syslog(m_state.path());
    const auto start = steady_clock::now();
    // After 50 ms the command is still sleeping and its outcome unknown, so the call returns TRUE.
    // The exit code 3 comes about two seconds later.
    EXPECT_TRUE(qv::RunPowerCommand({"sh", "-c", "sleep 2; exit 3"}, milliseconds(50)));
    // The limit lies between the 50 ms wait and the 2 s sleep, so it tells the two apart even on a
    // slow machine.
    EXPECT_LT(steady_clock::now() - start, milliseconds(1500)) << "waited for the command's end";
    EXPECT_FALSE(syslog.WaitFor("has not ended after 50 ms", 2000).empty());
    // The longer timeout covers the rest of the sleep: the failure can be reported only once the
    // command has ended.
    EXPECT_FALSE(syslog.WaitFor("the power request's sh failed after it was left running", 10000).empty());
}

} // namespace
