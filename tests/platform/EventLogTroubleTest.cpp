// Records the log cannot take now are kept, in order, and written once it can: a full disk (a
// small tmpfs of the test's own), a log damaged in place while its connection is open (also before
// a batch's end), and more
// records than can be kept (one record then says how many were lost).
#include "platform/EventLog.h"
#include "platform/EventLogReader.h"
#include "platform/StoreWait.h"
#include "platform/eventlog/EventLogSchema.h"
#include "platform/eventlog/EventLogWriter.h"
#include "tests/platform/StoreLock.h"
#include "tests/support/EventLogReports.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/TempStateDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace {

using qv::EventLogHealth;
using qv::EventLogReader;
using qv::EventRecord;
using Status = qv::EventLogReader::Status;

using qv::test::FileContent;
using qv::test::LoggedCodes;
using qv::test::ReadAllRecords;
using qv::test::ReportCode;

std::vector<DWORD> Range(DWORD first, DWORD last) {
    std::vector<DWORD> codes;
    for (DWORD code = first; code <= last; ++code)
        codes.push_back(code);
    return codes;
}

class EventLogTroubleTest : public qv::test::StateDirTest {};

// The state folder on a disk of 8 MB that fills up: the records reported meanwhile are refused
// as written, told as a full disk, and written after the others, in order, once there is space.
TEST_F(EventLogTroubleTest, AFullDiskKeepsTheRecordsAndWritesThemWhenThereIsSpace) {
    const std::string folder = m_state.file("disk");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    qv::test::SmallDisk disk(folder, 8192);
    if (!disk.Mounted())
        GTEST_SKIP() << "a small disk of the test's own cannot be made here: " << disk.Why();
    ::setenv("QV_STATE_DIR", folder.c_str(), 1);
    ASSERT_TRUE(ReportCode(1));
    ASSERT_TRUE(qv::FlushEventLog());
    qv::eventlog::EventLogWriter::Instance().WaitForDisk();
    qv::TakeEventLogHealth();

    const std::string filler = qv::test::FillUp(folder);
    // A WAL reused after its checkpoint may still have room for a few: enough records to outgrow it.
    int refused = 0;
    for (DWORD code = 2; code <= 301; ++code)
        refused += ReportCode(code) ? 0 : 1;
    EXPECT_GT(refused, 0);
    EXPECT_FALSE(qv::FlushEventLog()) << "still no space";
    EXPECT_EQ(qv::TakeEventLogHealth(), EventLogHealth::Full) << "a full disk, not a damaged log";

    ASSERT_EQ(::unlink(filler.c_str()), 0);
    EXPECT_TRUE(qv::FlushEventLog());
    EXPECT_EQ(qv::TakeEventLogHealth(), EventLogHealth::Good);
    EXPECT_EQ(LoggedCodes(), Range(1, 301)) << "every record, in order";
    ::setenv("QV_STATE_DIR", m_state.path().c_str(), 1);
}

// Noise over the first pages of the log while the writer keeps it open: nothing more is written
// into the damaged file, which stays as it was found; the records wait and go to the log made anew
// once the operator removed the damaged one. So do the records of a batch that ends after the
// damage.
TEST(EventLogTrouble, ALogDamagedInPlaceIsNoticedAndItsRecordsWait) {
    for (const bool inBatch : {false, true}) {
        SCOPED_TRACE(inBatch ? "a batch ended after the damage" : "records reported after the damage");
        const qv::test::TempStateDir state;
        ASSERT_TRUE(ReportCode(1));
        ASSERT_TRUE(qv::FlushEventLog());
        qv::WaitForEventLogDisk();
        qv::TakeEventLogHealth();
        const std::string path = state.file("eventlog.db");
        std::optional<qv::EventLogBatch> batch;
        if (inBatch) {
            batch.emplace();
            ASSERT_TRUE(ReportCode(2));
            ASSERT_TRUE(ReportCode(3));
        }
        std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << std::string(8192, 'Z');
        const std::string damaged = FileContent(path);

        if (inBatch) {
            batch.reset();
        } else {
            EXPECT_FALSE(ReportCode(2));
            EXPECT_FALSE(ReportCode(3));
        }
        EXPECT_FALSE(qv::FlushEventLog());
        EXPECT_EQ(qv::TakeEventLogHealth(), EventLogHealth::Failing);
        EXPECT_TRUE(FileContent(path) == damaged) << "the damaged file was changed";

        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
        EXPECT_TRUE(qv::FlushEventLog());
        EXPECT_EQ(qv::TakeEventLogHealth(), EventLogHealth::Good);
        EXPECT_EQ(LoggedCodes(), (std::vector<DWORD>{2, 3}));
    }
}

// A damage found only by the flush's look, with no record reported meanwhile, is told as well.
TEST_F(EventLogTroubleTest, TheFlushFindsALogDamagedInPlace) {
    ASSERT_TRUE(ReportCode(1));
    qv::TakeEventLogHealth();
    std::fstream(m_state.file("eventlog.db"), std::ios::in | std::ios::out | std::ios::binary)
        << std::string(8192, 'Z');
    qv::FlushEventLog();
    EXPECT_EQ(qv::TakeEventLogHealth(), EventLogHealth::Failing);
}

// Past the records that can be kept the oldest go, and the first record written afterwards, in
// their place, says how many.
TEST_F(EventLogTroubleTest, RecordsLostPastTheLimitAreCountedInTheLog) {
    qv::SetThreadStoreWaitLimit(std::chrono::milliseconds(50));
    using Writer = qv::eventlog::EventLogWriter;
    ASSERT_TRUE(ReportCode(1));
    auto lock =
        std::make_unique<qv::test::StoreLock>(m_state.file("eventlog.db"), qv::test::StoreLock::Kind::Write);
    ASSERT_TRUE(lock->Held());
    const DWORD last = 1 + Writer::kMaxHeld + 3;
    for (DWORD code = 2; code <= last; ++code)
        ASSERT_TRUE(ReportCode(code));
    lock.reset();
    EXPECT_TRUE(qv::FlushEventLog());

    const auto records = ReadAllRecords();
    ASSERT_EQ(records.size(), 2 + Writer::kMaxHeld);
    EXPECT_EQ(records[0].eventId, 0xC0000001u);
    EXPECT_EQ(records[1].source, qv::eventlog::kLostSource);
    EXPECT_EQ(records[1].eventId, qv::eventlog::kLostRecordsId);
    EXPECT_EQ(records[1].type, EVENTLOG_WARNING_TYPE);
    ASSERT_EQ(records[1].strings.size(), 1u);
    EXPECT_THAT(records[1].strings[0], testing::StartsWith("3 event-log records were lost"));
    EXPECT_EQ(records[2].eventId, 0xC0000000u + 5) << "the three oldest held went";
    EXPECT_EQ(records.back().eventId, 0xC0000000u + last);
}

} // namespace

namespace {

// Another process that opens the log, writes and closes it (the sqlite3 shell, a tool) removes the
// WAL when it finds itself the log's last user: the writer's locks must still be held after the
// log's own checks and syncs, or every later record would go to a removed WAL.
TEST_F(EventLogTroubleTest, AnotherProcessClosingTheLogLeavesTheWriterItsWal) {
    ASSERT_TRUE(ReportCode(1));
    ASSERT_TRUE(qv::FlushEventLog());
    qv::WaitForEventLogDisk();
    const std::string shell = "sqlite3 '" + m_state.file("eventlog.db") + "' 'BEGIN IMMEDIATE; COMMIT;'";
    ASSERT_EQ(std::system(shell.c_str()), 0);
    ASSERT_TRUE(ReportCode(2));
    EXPECT_EQ(LoggedCodes(), (std::vector<DWORD>{1, 2}));
}

} // namespace
