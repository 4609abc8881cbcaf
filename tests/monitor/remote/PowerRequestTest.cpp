// Remote power requests: the gate, the request log and its lines, the exit call (dry-run), the
// 95/98 family's forced path over a fake process table.
#include "monitor/remote/PowerRequest.h"
#include "monitor/remote/RequestLog.h"
#include "tests/monitor/MonitorFixture.h"
#include "tests/support/TempStateDir.h"

#include "platform/Processes.h"
#include "settings/CQV_Registry.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <regex>

namespace {

using qv::test::SetSetting;

const DWORD kStation = htonl(0xC0A80114); // 192.168.1.20, network byte order

// A missing file gives an empty list, which is how the tests see that nothing was logged. Blank
// lines count as entries, and a "\r" before the line end would stay in the text and fail a
// comparison.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class PowerRequest : public qv::test::StateDirTest {
protected:
    // The environment is set before any request runs, so exit calls end as lines in power.log and
    // the request log lands in the temporary folder. The assertion stops a test whose log path
    // would point elsewhere.
    void SetUp() override {
        ::setenv("QV_POWER", "dry-run", 1);
        ::setenv("QV_PROGRAM_DIR", m_state.path().c_str(), 1);
        ::unsetenv("QV_OSVERSION");
        // With these defaults a request is let through and logged, so each test sets only the
        // "NETRAS" value it is about.
        CQV_Registry defaults;
        defaults.CreateDefaultReg();
        ASSERT_EQ(qv::remote::RequestLogPath(), m_state.file("REQUEST.LOG"));
    }
    // The environment belongs to the whole process: a folder or system version left set here would
    // reach the tests that run later.
    void TearDown() override {
        ::unsetenv("QV_PROGRAM_DIR");
        ::unsetenv("QV_OSVERSION");
    }
    std::vector<std::string> Log() const { return Lines(m_state.file("REQUEST.LOG")); }
    // What ExitWindowsEx was asked, without the time: "flags=6 reboot, force".
    std::vector<std::string> Power() const {
        std::vector<std::string> out;
        for (const std::string& line : Lines(m_state.file("power.log")))
            out.push_back(line.substr(line.find("flags=")));
        return out;
    }
    static std::string RequestOf(const std::string& line) { return line.substr(line.find("  request:") + 2); }
};

TEST_F(PowerRequest, RequestWordsTheirLinesAndTheExitCall) {
    struct Case {
        WORD word;
        int result;
        const char* request;
        const char* exitCall; // "" when the system is not asked
    };
    const Case cases[] = {
        {0x0001, 0, "request:SHUTDOWN", "flags=1 shutdown"},
        {0x0102, 0, "request:FORCE REBOOT", "flags=6 reboot, force"},
        {0x0203, 0, "request:LOGOFF", "flags=0 logoff"},
        {0x0104, 0, "request:FORCE POWEROFF", "flags=12 poweroff, force"},
        {0x0005, 1, "request:???", ""},
        {0x0100, 1, "request:FORCE ???", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // Both logs start absent for each case, so the one line found below must come from this
        // request.
        std::filesystem::remove(m_state.file("REQUEST.LOG"));
        std::filesystem::remove(m_state.file("power.log"));
        // Starts as the opposite of the expected value, so the check also proves that the step
        // sets it.
        bool logFailed = true;
        EXPECT_EQ(PowerRequestStep(kStation, c.word, &logFailed), c.result);
        EXPECT_FALSE(logFailed);
        const auto log = Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(RequestOf(log[0]), c.request);
        // The clock decides the date and time, so only their shape is checked; LineFormat checks
        // exact digits.
        EXPECT_TRUE(std::regex_match(
            log[0], std::regex(R"(\d{4}/\d\d/\d\d  \d\d:\d\d  from:192\.168\.1\.20  request:.*)")))
            << log[0];
        EXPECT_EQ(Power(), std::string(c.exitCall).empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{c.exitCall});
    }
    // Called directly, past the gate and the log: an unknown action gives all bits set instead of
    // a flags value.
    EXPECT_EQ(ExecutePowerRequest(0x0005), 0xFFFFFFFFu);
}

TEST_F(PowerRequest, LineFormat) {
    // std::tm counts years from 1900 and months from 0, so 105 and 3 are April 2005. Month, day
    // and hour have one digit here to show the zero padding.
    std::tm when{};
    when.tm_year = 105;
    when.tm_mon = 3;
    when.tm_mday = 1;
    when.tm_hour = 9;
    when.tm_min = 30;
    EXPECT_EQ(qv::remote::RequestLogLine(when, kStation, 0x0102),
              "2005/04/01  09:30  from:192.168.1.20  request:FORCE REBOOT");
}

TEST_F(PowerRequest, ResetOffRefusesWithoutALine) {
    // The gate comes before both the log and the exit call, so a refused request gives 3 and
    // leaves no trace in either.
    SetSetting("NETRAS", "Reset", "0");
    EXPECT_EQ(PowerRequestStep(kStation, 0x0001), 3);
    EXPECT_FALSE(std::filesystem::exists(m_state.file("REQUEST.LOG")));
    EXPECT_TRUE(Power().empty());
}

TEST_F(PowerRequest, NoLogStillCarriesTheRequestOut) {
    SetSetting("NETRAS", "NoLog", "1");
    EXPECT_EQ(PowerRequestStep(kStation, 0x0001), 0);
    EXPECT_FALSE(std::filesystem::exists(m_state.file("REQUEST.LOG")));
    EXPECT_EQ(Power(), std::vector<std::string>{"flags=1 shutdown"});
    SetSetting("NETRAS", "NoLog", "true"); // only "1" is on
    EXPECT_EQ(PowerRequestStep(kStation, 0x0001), 0);
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(PowerRequest, TheLogKeepsTheNewestHundredLinesAndDropsEmptyOnes) {
    {
        // The newest line stands first. The log is already full, so the new request pushes "old
        // 100" off the end and "old 1" moves to second place. The inner block closes the stream,
        // which puts the text on disk before the step reads it.
        std::ofstream old(m_state.file("REQUEST.LOG"));
        for (int i = 1; i <= 100; ++i)
            old << "old " << i << "\n";
    }
    PowerRequestStep(kStation, 0x0001);
    auto log = Log();
    ASSERT_EQ(log.size(), 100u);
    EXPECT_EQ(RequestOf(log[0]), "request:SHUTDOWN");
    EXPECT_EQ(log[1], "old 1");
    EXPECT_EQ(log[99], "old 99");

    {
        std::ofstream old(m_state.file("REQUEST.LOG"));
        // An empty line and one holding just "\r" are dropped, and "b" loses its "\r".
        old << "a\n\n\r\nb\r\n";
        for (int i = 0; i < 100; ++i)
            old << "\n";
        old << "never read\n";
    }
    PowerRequestStep(kStation, 0x0002);
    log = Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(RequestOf(log[0]), "request:REBOOT");
    EXPECT_EQ(log[1], "a");
    EXPECT_EQ(log[2], "b");
}

TEST_F(PowerRequest, AnUnwritableLogIsToldAndTheRequestGoesOn) {
    // A program folder that is a file: no log can be made there, not even by root.
    const std::string notAFolder = m_state.file("file");
    std::ofstream(notAFolder) << "x";
    ::setenv("QV_PROGRAM_DIR", notAFolder.c_str(), 1);
    // A failed log is reported through this flag alone; the result stays 0 and the exit call is
    // still made.
    bool logFailed = false;
    EXPECT_EQ(PowerRequestStep(kStation, 0x0001, &logFailed), 0);
    EXPECT_TRUE(logFailed);
    EXPECT_EQ(Power(), std::vector<std::string>{"flags=1 shutdown"});
}

// The data folder is writable by the operators' group while the monitor may run as root: what
// someone put at the log's name is never followed, read or waited for. The entry is abandoned
// (and told), the thing at the name and what a link names stay as they were, and the request
// still goes on.
TEST_F(PowerRequest, SomethingElseThanAPlainFileAtTheLogsNameIsLeftAlone) {
    const std::string log = m_state.file("REQUEST.LOG");
    const std::string secret = m_state.file("secret");
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a link to another file", [&] { std::filesystem::create_symlink(secret, log); }},
        {"a link to nothing", [&] { std::filesystem::create_symlink(m_state.file("nothing"), log); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); }},
        {"a folder", [&] { std::filesystem::create_directory(log); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself and not the file it names, and also clears the folder of the last
        // case.
        std::filesystem::remove_all(log);
        std::filesystem::remove(m_state.file("power.log"));
        std::filesystem::remove(m_state.file("nothing"));
        std::ofstream(secret) << "not for the log\n";
        c.plant();
        // Looks at the name without following a link, so the later comparison notices a link that
        // was replaced by a plain file.
        const auto kind = std::filesystem::symlink_status(log).type();
        // The step runs on the window thread: a FIFO without a writer must not hold it.
        auto step = std::async(std::launch::async, [] {
            bool logFailed = false;
            const int result = PowerRequestStep(kStation, 0x0001, &logFailed);
            return std::pair(result, logFailed);
        });
        // Without this way out a blocked step would hang the whole test run, since get() waits
        // with no limit. Opening the FIFO for writing releases a reader stuck on it, and the
        // failure is already recorded.
        if (step.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
            ADD_FAILURE() << "the request waits for what is at the log's name";
            std::ofstream(log) << "\n"; // a writer lets the step go on
        }
        const auto [result, logFailed] = step.get();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(logFailed);
        EXPECT_EQ(Power(), std::vector<std::string>{"flags=1 shutdown"});
        EXPECT_EQ(std::filesystem::symlink_status(log).type(), kind);
        EXPECT_EQ(Lines(secret), std::vector<std::string>{"not for the log"});
        // Writing through the dangling link would have created its target.
        EXPECT_FALSE(std::filesystem::exists(m_state.file("nothing")));
        // No file whose name begins with "REQUEST.LOG." may remain, such as a half-finished new
        // log beside the real one.
        for (const auto& entry : std::filesystem::directory_iterator(m_state.path()))
            EXPECT_EQ(entry.path().filename().string().rfind("REQUEST.LOG.", 0), std::string::npos)
                << "left behind: " << entry.path();
    }
}

// The 95/98 family: a forced request ends every "explorer.exe" first, then asks the system.
class FakeProcesses : public qv::ProcessTable {
public:
    explicit FakeProcesses(std::string powerLog) : m_powerLog(std::move(powerLog)) {}
    std::vector<qv::ProcessInfo> processes;
    std::vector<DWORD> ended;
    bool exitCalledBeforeAnEnd = false;

    bool List(std::vector<qv::ProcessInfo>& out) override {
        out = processes;
        return true;
    }
    bool Terminate(DWORD pid, UINT) override {
        // The dry-run exit call creates power.log, so finding the file during an end means the
        // system was asked too early. Once true it stays true, whatever later ends find.
        exitCalledBeforeAnEnd = exitCalledBeforeAnEnd || std::filesystem::exists(m_powerLog);
        ended.push_back(pid);
        return true;
    }

private:
    std::string m_powerLog;
};

TEST_F(PowerRequest, ForcedPathOfTheNinetyFiveFamilyEndsExplorerFirst) {
    ::setenv("QV_OSVERSION", "1.4.10", 1);
    FakeProcesses table(m_state.file("power.log"));
    // The whole file name after the last "\" or "/" must match, in upper or lower case: 100, 102
    // and 104 do. 103 has a further extension and 105 a longer name, so both are spared.
    table.processes = {
        {100, 1, "C:\\WINDOWS\\EXPLORER.EXE"},
        {101, 1, "C:\\WINDOWS\\SYSTEM\\KERNEL32.DLL"},
        {102, 1, "explorer.exe"},
        {103, 1, "C:\\explorer.exe.bak"},
        {104, 1, "/opt/wine/Explorer.exe"},
        {105, 1, "C:\\Program Files\\notexplorer.exe"},
    };
    // The table is a local object, so it must be taken out again before the test returns. The
    // checks in between are EXPECTs, which do not leave the function early.
    qv::SetProcessTableForTest(&table);
    EXPECT_EQ(PowerRequestStep(kStation, 0x0104), 0);
    EXPECT_EQ(table.ended, (std::vector<DWORD>{100, 102, 104}));
    EXPECT_FALSE(table.exitCalledBeforeAnEnd);
    EXPECT_EQ(Power(), std::vector<std::string>{"flags=12 poweroff, force"});

    table.ended.clear();
    EXPECT_EQ(PowerRequestStep(kStation, 0x0004), 0); // not forced: nothing is ended
    EXPECT_TRUE(table.ended.empty());
    qv::SetProcessTableForTest(nullptr);
}

} // namespace
