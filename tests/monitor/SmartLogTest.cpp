// The SMART log files: the line formats, one file per disk and day, the model line only in a new
// file, nothing planted at a file's name followed or truncated, and the writer thread that keeps
// a slow disk from holding the poll.
#include "monitor/SmartLogFile.h"
#include "monitor/SmartLogFormat.h"
#include "monitor/SmartLogWriter.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace qv::monitor;

namespace {

// Turns calendar numbers into the offsets std::tm uses: years count from 1900 and months from 0,
// so 2005 and 12 are stored as 105 and 11. The weekday, the day of the year and the daylight flag
// stay zero.
std::tm Local(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Value initialisation zeroes the table first, so entry 0 alone carries data and the remaining 29
// entries count as empty.
QV_SMART_ATTRIBUTE_TABLE TableWithFirst(BYTE id, WORD flags, BYTE current, BYTE worst) {
    QV_SMART_ATTRIBUTE_TABLE t{};
    t.entry[0].bId = id;
    t.entry[0].wFlags = flags;
    t.entry[0].bCurrent = current;
    t.entry[0].bWorst = worst;
    return t;
}

// A file that cannot be opened gives an empty string, not an error, so the callers' line counts
// have to catch it. Binary mode keeps CR LF as it is on disk.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Cuts the text at each CR LF and drops the pair, so a leading CR LF gives an empty first line.
// After the loop start stands behind the last pair; anything left there is an unfinished line and
// fails the check.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

} // namespace

TEST(SmartLogFormat, TheLineOfTheExample) {
    const std::string text = SmartLogCheckLines(Local(2005, 12, 6, 9, 5, 7), TableWithFirst(1, 15, 100, 253));
    const std::vector<std::string> lines = Lines(text);
    // One blank line separates the checks, then comes one line for each of the 30 table entries.
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "09:05:07,1,15,100,253,0,0,0,0,0,0,0");
    for (std::size_t i = 2; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], "09:05:07,0,0,0,0,0,0,0,0,0,0,0") << "empty entries are written too";
}

TEST(SmartLogFormat, EveryFieldInOrderWithoutLeadingZeros) {
    QV_SMART_ATTRIBUTE_TABLE t{};
    // Entry 29 is the last one, so its line is lines.back().
    QV_SMART_ATTRIBUTE& a = t.entry[29];
    a.bId = 194;
    a.wFlags = 0xFFFF;
    a.bCurrent = 7;
    a.bWorst = 52;
    // Six different bytes, so a swapped or skipped raw byte shows up in the expected text.
    const BYTE raw[6] = {35, 0, 1, 255, 9, 10};
    std::copy(raw, raw + 6, a.bRaw);
    a.bReserved = 3;
    const std::vector<std::string> lines = Lines(SmartLogCheckLines(Local(2024, 1, 2, 23, 0, 9), t));
    // The time keeps two digits (second 9 is "09") while the numbers are not padded (current 7 is
    // "7"). The flags print as unsigned, 0xFFFF as 65535.
    EXPECT_EQ(lines.back(), "23:00:09,194,65535,7,52,35,0,1,255,9,10,3");
}

TEST(SmartLogFormat, NamesByLocalDateAndDisk) {
    // The folder is put in front as given, so it has to end in a slash. Month and day are padded
    // to two digits, which keeps the date at eight characters.
    EXPECT_EQ(SmartLogFileName("/var/lib/qv3820/", Local(2005, 12, 6, 9, 5, 7), 1),
              "/var/lib/qv3820/20051206_1.log");
    EXPECT_EQ(SmartLogFileName("d/", Local(2031, 1, 31, 0, 0, 0), 0), "d/20310131_0.log");
    EXPECT_EQ(SmartLogModelLine("QV-SIM DISK 0"), "QV-SIM DISK 0\r\n");
}

class SmartLogFileTest : public qv::test::StateDirTest {
protected:
    // A check that differs between calls in its time and disk only. The slash is added because the
    // file name is joined straight to the folder.
    SmartLogCheck Check(const std::tm& local, int disk = 0) {
        SmartLogCheck c;
        c.folder = m_state.path() + "/";
        c.disk = disk;
        c.model = "QV-SIM DISK 0";
        c.table = TableWithFirst(1, 15, 100, 253);
        c.local = local;
        return c;
    }
};

TEST_F(SmartLogFileTest, TheFirstCheckOfTheDayCreatesTheFileTheSecondAppends) {
    const std::string path = m_state.file("20051206_0.log");
    ASSERT_EQ(AppendSmartLog(Check(Local(2005, 12, 6, 9, 5, 7))), SmartLogResult::Written);
    std::vector<std::string> lines = Lines(ReadAll(path));
    // The model line plus the 31 lines of one check.
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], "QV-SIM DISK 0");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "09:05:07,1,15,100,253,0,0,0,0,0,0,0");

    ASSERT_EQ(AppendSmartLog(Check(Local(2005, 12, 6, 10, 7, 9))), SmartLogResult::Written);
    lines = Lines(ReadAll(path));
    // 32 lines from the first check and 31 from the second, which has no model line. Its blank
    // separator is therefore at index 32.
    ASSERT_EQ(lines.size(), 63u);
    EXPECT_EQ(lines[0], "QV-SIM DISK 0");
    EXPECT_EQ(lines[32], "");
    EXPECT_EQ(lines[33], "10:07:09,1,15,100,253,0,0,0,0,0,0,0");
}

// The date in the name comes from the time inside the check, not from the clock, so two checks two
// seconds apart can fall on different days here.
TEST_F(SmartLogFileTest, MidnightStartsANewFileAndLeavesTheOldOne) {
    ASSERT_EQ(AppendSmartLog(Check(Local(2005, 12, 6, 23, 59, 59))), SmartLogResult::Written);
    const std::string before = ReadAll(m_state.file("20051206_0.log"));
    ASSERT_EQ(AppendSmartLog(Check(Local(2005, 12, 7, 0, 0, 1))), SmartLogResult::Written);
    EXPECT_EQ(ReadAll(m_state.file("20051206_0.log")), before);
    const std::vector<std::string> lines = Lines(ReadAll(m_state.file("20051207_0.log")));
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], "QV-SIM DISK 0");
    EXPECT_EQ(lines[2].substr(0, 9), "00:00:01,");
}

// Both checks carry the same second. 32 lines in each file show that each got its own model line
// and nothing from the other disk.
TEST_F(SmartLogFileTest, EachDiskHasItsOwnFile) {
    ASSERT_EQ(AppendSmartLog(Check(Local(2005, 12, 6, 9, 5, 7), 0)), SmartLogResult::Written);
    ASSERT_EQ(AppendSmartLog(Check(Local(2005, 12, 6, 9, 5, 7), 1)), SmartLogResult::Written);
    EXPECT_EQ(Lines(ReadAll(m_state.file("20051206_0.log"))).size(), 32u);
    EXPECT_EQ(Lines(ReadAll(m_state.file("20051206_1.log"))).size(), 32u);
}

TEST_F(SmartLogFileTest, AnExistingFileIsNeverTruncated) {
    const std::string path = m_state.file("20051206_0.log");
    // The temporary stream is destroyed at the end of this statement, so the text is on file
    // before the append opens it.
    std::ofstream(path, std::ios::binary) << "earlier lines\r\n";
    ASSERT_EQ(AppendSmartLog(Check(Local(2005, 12, 6, 9, 5, 7))), SmartLogResult::Written);
    const std::vector<std::string> lines = Lines(ReadAll(path));
    ASSERT_EQ(lines.size(), 32u); // no model line: the file was not created now
    EXPECT_EQ(lines[0], "earlier lines");
    EXPECT_EQ(lines[1], "");
}

TEST_F(SmartLogFileTest, WhatIsPlantedAtTheNameIsNeitherFollowedNorWritten) {
    const std::string path = m_state.file("20051206_0.log");
    const std::string target = m_state.file("precious");
    // The link's target exists and is an ordinary file, so an open that followed the link would
    // succeed and change it.
    std::ofstream(target, std::ios::binary) << "keep";
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    EXPECT_EQ(AppendSmartLog(Check(Local(2005, 12, 6, 9, 5, 7))), SmartLogResult::NotOpened);
    EXPECT_EQ(ReadAll(target), "keep");

    // Each planted object gets a date of its own, so the symlink, the directory and the FIFO do
    // not share a name.
    ASSERT_EQ(::mkdir(m_state.file("20051207_0.log").c_str(), 0755), 0);
    EXPECT_EQ(AppendSmartLog(Check(Local(2005, 12, 7, 9, 5, 7))), SmartLogResult::NotOpened);

    // A FIFO without reader would block a plain open for ever.
    ASSERT_EQ(::mkfifo(m_state.file("20051208_0.log").c_str(), 0644), 0);
    EXPECT_EQ(AppendSmartLog(Check(Local(2005, 12, 8, 9, 5, 7))), SmartLogResult::NotOpened);
}

TEST_F(SmartLogFileTest, AMissingFolderCannotBeOpened) {
    SmartLogCheck c = Check(Local(2005, 12, 6, 9, 5, 7));
    c.folder = m_state.path() + "/missing/";
    EXPECT_EQ(AppendSmartLog(c), SmartLogResult::NotOpened);
}

// A disk that holds its first append until the test lets go and then answers first; later
// appends go through at once.
class HeldDisk : public std::enable_shared_from_this<HeldDisk> {
public:
    SmartLogWriter::AppendFunction Append(SmartLogResult first) {
        return [self = shared_from_this(), first](const SmartLogCheck&) {
            std::unique_lock lock(self->m_mutex);
            if (++self->m_started > 1)
                return SmartLogResult::Written;
            self->m_changed.notify_all();
            self->m_changed.wait(lock, [&] { return self->m_released; });
            return first;
        };
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int Started() {
        std::lock_guard lock(m_mutex);
        return m_started;
    }
    void WaitStarted(int n) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_started >= n; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_started = 0;
    bool m_released = false;
};

TEST(SmartLogWriter, TheResultOfAQuickAppendComesBack) {
    SmartLogWriter ok([](const SmartLogCheck&) { return SmartLogResult::Written; });
    EXPECT_EQ(ok.Append({}, std::chrono::seconds(5)), SmartLogResult::Written);
    SmartLogWriter failing([](const SmartLogCheck&) { return SmartLogResult::NotOpened; });
    EXPECT_EQ(failing.Append({}, std::chrono::seconds(5)), SmartLogResult::NotOpened);
    // A reported failure does not stop the writer; the next append is tried and answers for
    // itself.
    EXPECT_EQ(failing.Append({}, std::chrono::seconds(5)), SmartLogResult::NotOpened);
}

TEST(SmartLogWriter, AHeldDiskDoesNotHoldTheCallerAndItsFailureComesWithTheNextAppend) {
    auto disk = std::make_shared<HeldDisk>();
    SmartLogWriter held(disk->Append(SmartLogResult::NotWritten));
    const auto start = std::chrono::steady_clock::now();
    // The append is still held after 50 ms, so Written means here that the check was accepted, not
    // that it is on disk.
    EXPECT_EQ(held.Append({}, std::chrono::milliseconds(50)), SmartLogResult::Written);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // The failing answer belongs to the first append. Waiting for its start makes sure that the
    // append being released is that one.
    disk->WaitStarted(1);
    disk->Release();
    // The late failure is told by the next call, although its own write went through; once.
    EXPECT_EQ(held.Append({}, std::chrono::seconds(5)), SmartLogResult::NotWritten);
    EXPECT_EQ(held.Append({}, std::chrono::seconds(5)), SmartLogResult::Written);
}

TEST(SmartLogWriter, ChecksPilingUpBehindAHeldDiskAreRefused) {
    auto disk = std::make_shared<HeldDisk>();
    {
        SmartLogWriter writer(disk->Append(SmartLogResult::Written));
        EXPECT_EQ(writer.Append({}, std::chrono::milliseconds(1)), SmartLogResult::Written);
        disk->WaitStarted(1);
        for (std::size_t i = 0; i < SmartLogWriter::kMaxWaiting; ++i)
            EXPECT_EQ(writer.Append({}, std::chrono::milliseconds(1)), SmartLogResult::Written) << i;
        EXPECT_EQ(writer.Append({}, std::chrono::milliseconds(1)), SmartLogResult::NotOpened);
        disk->Release();
        // Destroying the writer writes the checks still waiting before its thread ends.
    }
    EXPECT_EQ(disk->Started(), static_cast<int>(1 + SmartLogWriter::kMaxWaiting));
}
