// The event log under outside trouble: a log another connection keeps locked, a writer killed
// right after its reports, a power loss after a flush, a log file deleted while the writer keeps
// its connection.
#include "platform/EventLog.h"
#include "platform/EventLogReader.h"
#include "platform/StoreWait.h"
#include "platform/eventlog/EventLogWriter.h"
#include "tests/platform/StoreLock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLogReports.h"
#include "tests/support/TempStateDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using qv::EventLogReader;
using qv::EventRecord;
using Status = qv::EventLogReader::Status;

using qv::test::ReportCode;

// (sequence, code) of every record, oldest first.
std::vector<std::pair<std::int64_t, DWORD>> Logged() {
    std::vector<std::pair<std::int64_t, DWORD>> logged;
    for (const EventRecord& r : qv::test::ReadAllRecords())
        logged.emplace_back(r.sequence, r.eventId - 0xC0000000u);
    return logged;
}

using testing::ElementsAre;
using testing::Pair;

class EventLogHeldTest : public qv::test::StateDirTest {};

// The caller does not wait for a locked log: the records are held back, reported as accepted, and
// written in their order once the log is free, by a flush or by the next report.
TEST_F(EventLogHeldTest, ALockedLogHoldsRecordsBackAndWritesThemInOrderWhenFree) {
    qv::SetThreadStoreWaitLimit(std::chrono::milliseconds(100));
    ASSERT_TRUE(ReportCode(1));
    auto lock =
        std::make_unique<qv::test::StoreLock>(m_state.file("eventlog.db"), qv::test::StoreLock::Kind::Write);
    ASSERT_TRUE(lock->Held());
    EXPECT_TRUE(ReportCode(2));
    EXPECT_TRUE(ReportCode(3));
    EXPECT_FALSE(qv::FlushEventLog()) << "nothing can be written while the log is locked";
    EXPECT_THAT(Logged(), ElementsAre(Pair(1, 1)));

    lock.reset();
    EXPECT_TRUE(qv::FlushEventLog());
    EXPECT_THAT(Logged(), ElementsAre(Pair(1, 1), Pair(2, 2), Pair(3, 3)));

    lock =
        std::make_unique<qv::test::StoreLock>(m_state.file("eventlog.db"), qv::test::StoreLock::Kind::Write);
    EXPECT_TRUE(ReportCode(4));
    lock.reset();
    EXPECT_TRUE(ReportCode(5));
    EXPECT_THAT(Logged(), ElementsAre(Pair(1, 1), Pair(2, 2), Pair(3, 3), Pair(4, 4), Pair(5, 5)));
}

// However many records meet the lock, the caller waits for it once. Also for a log that another
// connection made and locked before the first record (so it is not even a WAL file yet).
TEST(EventLogHeld, RecordsBehindALockCostOneWaitNotOneEach) {
    constexpr auto kLimit = std::chrono::milliseconds(300);
    qv::SetThreadStoreWaitLimit(kLimit);
    for (const bool inUse : {true, false}) {
        SCOPED_TRACE(inUse ? "a log in use" : "a new log, locked before its first record");
        qv::test::TempStateDir state;
        if (inUse) {
            ASSERT_TRUE(ReportCode(100));
        }
        auto lock = std::make_unique<qv::test::StoreLock>(state.file("eventlog.db"),
                                                          qv::test::StoreLock::Kind::Write);
        ASSERT_TRUE(lock->Held());
        const auto start = std::chrono::steady_clock::now();
        for (DWORD code = 1; code <= 5; ++code)
            EXPECT_TRUE(ReportCode(code));
        EXPECT_FALSE(qv::FlushEventLog());
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(waited, 2 * kLimit) << "the lock was waited for more than once";
        lock.reset();
        EXPECT_TRUE(qv::FlushEventLog());
        std::vector<DWORD> codes;
        for (const auto& [sequence, code] : Logged())
            codes.push_back(code);
        std::vector<DWORD> expected = {1, 2, 3, 4, 5};
        if (inUse)
            expected.insert(expected.begin(), 100);
        EXPECT_EQ(codes, expected);
    }
}

// Also the records of a batch once it ended, as the monitor's poll ends its batch.
TEST(EventLogHeld, RecordsSurviveTheKillOfTheirWriter) {
    for (const char* mode : {"", "batch"}) {
        SCOPED_TRACE(*mode ? "in a batch" : "one by one");
        const qv::test::TempStateDir state;
        qv::test::ChildProcess writer({"qvtest_eventlog_killed_writer", "20", mode},
                                      qv::test::ChildOptions{});
        ASSERT_TRUE(writer.Started());
        ASSERT_EQ(writer.Wait(60000), -1);
        ASSERT_EQ(writer.EndSignal(), SIGKILL);
        const auto logged = Logged();
        ASSERT_EQ(logged.size(), 20u);
        for (std::size_t i = 0; i < logged.size(); ++i)
            EXPECT_EQ(logged[i], std::make_pair(static_cast<std::int64_t>(i + 1), static_cast<DWORD>(i)));
    }
}

// What a flush has put on the disk is in the log file itself, not only in its WAL: a copy of the
// file alone, as a power loss would leave it if the WAL had not been synced, holds every record.
TEST_F(EventLogHeldTest, FlushedRecordsReachTheLogFileItself) {
    for (DWORD code = 1; code <= 3; ++code)
        ASSERT_TRUE(ReportCode(code));
    EXPECT_TRUE(qv::FlushEventLog());
    qv::eventlog::EventLogWriter::Instance().WaitForDisk();
    qv::test::TempStateDir other;
    std::filesystem::copy_file(m_state.file("eventlog.db"), other.file("eventlog.db"));
    EXPECT_THAT(Logged(), ElementsAre(Pair(1, 1), Pair(2, 2), Pair(3, 3))) << "the copy alone";
}

// The writer keeps its connection; a log deleted meanwhile (by an operator clearing it) is made
// again instead of the records going to the deleted file.
TEST_F(EventLogHeldTest, ALogDeletedMeanwhileIsMadeAgain) {
    ASSERT_TRUE(ReportCode(1));
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(m_state.file(std::string("eventlog.db") + suffix));
    ASSERT_TRUE(ReportCode(2));
    EXPECT_THAT(Logged(), ElementsAre(Pair(1, 2)));
}

} // namespace
