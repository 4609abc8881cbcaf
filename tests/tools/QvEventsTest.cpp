/*
 * Checks the event-log lister in two ways: its formatting functions called directly, and the built
 * qvevents run as a child process. The program tests write records in this process, into the state
 * folder that the fixture put in QV_STATE_DIR; the child inherits the variable and so reads the
 * same log. What it prints comes back through files and is compared line by line. The follow tests
 * write their second record only after the child's first output, which fixes the order of the two.
 */
#include "platform/EventLog.h"
#include "platform/Registry.h"
#include "platform/StateDir.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempStateDir.h"
#include "tools/qvevents/EventFormat.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using testing::HasSubstr;

// ---- decoding and formatting -------------------------------------------------------------------

TEST(EventDecode, CodeIsActionTimesTwoFiftySixPlusChannel) {
    // The part below the severity bits is action * 256 + channel: 770 = 3 * 256 + 2 is the buzzer
    // (3) for +12V (2), and 1291 = 5 * 256 + 11 is a shutdown for the Watchdog Timer. When either
    // part has no name, the whole number is printed instead.
    const struct {
        DWORD id;
        const char* text;
    } cases[] = {
        {0xC0000000u + 2, "error, +12V"},
        {0xC0000000u + 770, "buzzer, +12V"},
        {0xC0000000u + 256 + 8, "alarm output, CPU"},
        {0xC0000000u + 512 + 12, "lamp output, Backlight"},
        {0xC0000000u + 1024 + 10, "popup, Univesal Input1"},
        {0xC0000000u + 1280 + 11, "shutdown, Watchdog Timer"},
        {0xC0000000u + 14, "error, SMART"},
        {0xC0000000u + 15, "code 15"},        // no channel 15
        {0xC0000000u + 6 * 256, "code 1536"}, // no action 6
        {0x40000000u + 770, "buzzer, +12V"},  // the severity bits play no part
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::events::DescribeCode(c.id), c.text) << std::hex << c.id;
}

TEST(EventFormat, OneLinePerRecord) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The expected time is UTC, so the zone set above must be in force before the record is
    // formatted; otherwise the result would depend on the machine.
    qv::EventRecord r;
    r.sequence = 7;
    r.timeMs = 1714658591250; // 2024-05-02 14:03:11.250 UTC
    r.source = "Orvane";
    r.type = EVENTLOG_ERROR_TYPE;
    r.eventId = 0xC000000Eu;
    // Line breaks and quotes in the text must come out escaped, or one record would spread over
    // several lines and the quoted field would end early.
    r.strings = {"\nAttribute (5) Reallocated\nDevice (0) \"QV\" DISK"};
    r.data = {0x05, 0x33, 0x00, 0xFF};
    EXPECT_EQ(qv::events::FormatRecord(r), "7  2024-05-02 14:03:11  Orvane  error  0xC000000E  error, SMART  "
                                           "\"\\nAttribute (5) Reallocated\\nDevice (0) \\\"QV\\\" DISK\"  "
                                           "data: 05 33 00 FF");
    // The source name is escaped too: a raw line break would split the record, and the escape
    // character 0x1B would act on the terminal.
    r.source = "Orv\nane\x1b[2J";
    EXPECT_THAT(qv::events::FormatRecord(r), HasSubstr("  Orv\\nane\\x1B[2J  error  ")) << "one line";
    r.source = "Orvane";
    // A type without a name is printed as its decimal number, 0x20 as 32. With no strings and no
    // data their fields go entirely, with the spaces before them.
    r.type = 0x20;
    r.strings.clear();
    r.data.clear();
    EXPECT_EQ(qv::events::FormatRecord(r),
              "7  2024-05-02 14:03:11  Orvane  type 32  0xC000000E  error, SMART");
}

// ---- the program -------------------------------------------------------------------------------

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The final line break yields no extra empty entry: "a\nb\n" gives two lines. A last line
    // without a break counts as well.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const std::string& Program() {
    // The path holds a slash, so the child helper takes it as it is and does not look the name up.
    static const std::string path = qv::test::ProgramDir() + "/qvevents";
    return path;
}

class QvEventsTest : public qv::test::StateDirTest {
protected:
    // Runs qvevents to its end.
    ToolRun RunTool(std::vector<std::string> args) {
        args.insert(args.begin(), Program());
        const qv::test::RunResult result = qv::test::RunProgram(args);
        return {result.status, result.out, result.err};
    }

    static void Write(DWORD code, const char* text = "System Error") {
        HANDLE source = RegisterEventSource(nullptr, "Orvane");
        // ASSERT_ returns from the function it stands in, so a failure here leaves Write but not
        // the test that called it.
        ASSERT_NE(source, nullptr);
        LPCSTR strings[] = {text};
        ASSERT_TRUE(
            ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 0xC0000000u + code, nullptr, 1, 0, strings, nullptr));
        DeregisterEventSource(source);
    }
};

// A log that was never written is no error: the note goes to standard output with status 0, and
// standard error stays empty.
TEST_F(QvEventsTest, MissingLogSaysSoAndSucceeds) {
    const ToolRun run = RunTool({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "no event log yet\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(QvEventsTest, ListsAllRecordsOldestFirstAndTheLastN) {
    // One channel with three actions: 258 = 1 * 256 + 2 and 770 = 3 * 256 + 2, in hexadecimal
    // 0x102 and 0x302, as in the identifiers expected below.
    Write(2);
    Write(258);
    Write(770);
    const ToolRun all = RunTool({});
    EXPECT_EQ(all.exitCode, 0);
    const auto lines = Lines(all.out);
    ASSERT_EQ(lines.size(), 3u);
    // The two spaces belong to the check: they tell record 1 from a record 10 or 11.
    EXPECT_THAT(lines[0], testing::StartsWith("1  "));
    EXPECT_THAT(lines[0], HasSubstr("  Orvane  error  0xC0000002  error, +12V  \"System Error\""));
    EXPECT_THAT(lines[1], HasSubstr("0xC0000102  alarm output, +12V"));
    EXPECT_THAT(lines[2], HasSubstr("0xC0000302  buzzer, +12V"));

    const ToolRun last = RunTool({"-n", "2"});
    EXPECT_EQ(last.exitCode, 0);
    const auto lastLines = Lines(last.out);
    ASSERT_EQ(lastLines.size(), 2u);
    EXPECT_EQ(lastLines[0], lines[1]);
    EXPECT_EQ(lastLines[1], lines[2]);
    // Zero is a valid count that lists nothing, unlike the refused values in the argument test.
    EXPECT_EQ(RunTool({"-n", "0"}).out, "");
}

TEST_F(QvEventsTest, SaysWhenOlderRecordsWereOverwritten) {
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application",
                             0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // With room for two records the third write pushes out record 1. The full listing is then the
    // note plus records 2 and 3, three lines in all; -n 1 stays within what is kept and gets no
    // note.
    const DWORD max = 2;
    ASSERT_EQ(RegSetValueEx(key, "MaxRecords", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&max), sizeof max),
              ERROR_SUCCESS);
    RegCloseKey(key);
    Write(2);
    Write(258);
    Write(770);
    const auto all = Lines(RunTool({}).out);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], "record 1 was overwritten: the event log keeps only its newest records");
    EXPECT_THAT(all[1], testing::StartsWith("2  "));
    EXPECT_EQ(Lines(RunTool({"-n", "5"}).out).size(), 3u) << "the last 5 reach back to the oldest kept";
    EXPECT_EQ(Lines(RunTool({"-n", "1"}).out).size(), 1u) << "the last one says nothing of older ones";
}

TEST_F(QvEventsTest, DamagedLogIsReportedWithExitOne) {
    std::ofstream(m_state.file("eventlog.db")) << "not a database at all, only some text to fill a page";
    const ToolRun run = RunTool({});
    EXPECT_EQ(run.exitCode, 1);
    // Standard output must stay empty, so that a script cannot take part of a damaged log for a
    // listing.
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("damaged"));
    EXPECT_THAT(run.err, HasSubstr(m_state.file("eventlog.db")));
}

TEST_F(QvEventsTest, BadArgumentsExitTwoAndHelpExplains) {
    // Several of these would pass a lenient number parser: leading blanks, signs, a trailing
    // blank, and a number too large for 64 bits. Status 2 keeps wrong usage apart from status 1
    // for an unreadable log.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-n"},
                                                 {"-n", "x"},
                                                 {"-n", "-3"},
                                                 {"-n", " -5"},
                                                 {"-n", "+5"},
                                                 {"-n", "5 "},
                                                 {"-n", ""},
                                                 {"-n", "99999999999999999999999"},
                                                 {"--bogus"}}) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << "'" << args.back() << "'";
        EXPECT_THAT(run.err, HasSubstr("qvevents --help"));
    }
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, HasSubstr("usage: qvevents"));
}

// Waits until the file holds the text or the time is up; output: what it holds then.
bool WaitForText(const std::string& path, std::string& output, const std::string& wanted,
                 std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The whole file is read again on each turn and the last read stays in output, so a timeout
    // can still show what was there. The text is looked for before the clock, so even a limit of
    // zero gets one look.
    while ((output = qv::test::ReadFile(path)).find(wanted) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Starts qvevents -f, waits for its first output (the listing, or the note that there is no log),
// writes a record and expects it to be printed; then ends it with SIGTERM.
void FollowAndWrite(const std::string& firstOutput, std::string& output, int& status) {
    // The suffix is added without a slash, so the file lies beside the state folder and not in it.
    // The folder's clean-up does not reach it, hence the remove below.
    const std::string outPath = qv::StateDir() + "-follow.out";
    qv::test::ChildProcess follower({Program(), "-f"},
                                    qv::test::ChildOptions{{}, "/dev/null", outPath, "/dev/null"});
    ASSERT_TRUE(follower.Started());
    const bool listed = WaitForText(outPath, output, firstOutput, std::chrono::seconds(10));
    if (listed) {
        // Only once the first output is out, so only following can show the record.
        HANDLE source = RegisterEventSource(nullptr, "Orvane");
        LPCSTR strings[] = {"second"};
        ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, 0xC0000302u, nullptr, 1, 0, strings, nullptr);
        DeregisterEventSource(source);
    }
    const bool followed = listed && WaitForText(outPath, output, "\"second\"", std::chrono::seconds(10));

    // The child is ended and its file removed before the assertions, because a failing ASSERT_
    // returns at once and would skip both.
    follower.Signal(SIGTERM);
    // No exit within ten seconds and an end by the signal itself both give -1, so only a handled
    // SIGTERM passes the check for 0.
    status = follower.Wait(10000).value_or(-1);
    std::remove(outPath.c_str());
    ASSERT_TRUE(listed) << output;
    ASSERT_TRUE(followed) << output;
    EXPECT_THAT(output, HasSubstr("0xC0000302  buzzer, +12V  \"second\""));
    EXPECT_EQ(status, 0) << "qvevents did not end by itself with status 0 on SIGTERM";
}

TEST_F(QvEventsTest, FollowPrintsRecordsWrittenLaterAndEndsOnSigterm) {
    Write(2, "first");
    std::string output;
    int status = 0;
    FollowAndWrite("\"first\"", output, status);
    // One line from the first listing and one from following: the first record must not be printed
    // again when the second arrives.
    EXPECT_EQ(Lines(output).size(), 2u) << output;
}

TEST_F(QvEventsTest, FollowWaitsForTheLogToAppear) {
    std::string output;
    int status = 0;
    FollowAndWrite("no event log yet", output, status);
    // The note and then the record: a follower started without a log must notice when one is
    // created.
    EXPECT_EQ(Lines(output).size(), 2u) << output;
}

} // namespace
