// A batch's records (the monitor's poll): written together at its end, in their order among the
// others; a locked log keeps them all, in order, without holding up the caller, and they are
// written once the lock passed. (A log damaged before a batch's end: EventLogTroubleTest.)
#include "platform/EventLog.h"
#include "platform/StoreWait.h"
#include "tests/platform/StoreLock.h"
#include "tests/support/EventLogReports.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using qv::test::LoggedCodes;
using qv::test::ReadAllRecords;
using qv::test::ReportCode;
using Codes = std::vector<DWORD>;

class EventLogBatchTest : public qv::test::StateDirTest {};

TEST_F(EventLogBatchTest, TheRecordsAreWrittenAtTheBatchsEndInTheirOrder) {
    ASSERT_TRUE(ReportCode(1));
    {
        const qv::EventLogBatch batch;
        EXPECT_TRUE(ReportCode(2));
        {
            const qv::EventLogBatch inner; // part of the outer one: its end writes nothing
            EXPECT_TRUE(ReportCode(3));
        }
        EXPECT_TRUE(ReportCode(4));
        EXPECT_EQ(LoggedCodes(), (Codes{1})) << "written before the batch's end";
    }
    EXPECT_EQ(LoggedCodes(), (Codes{1, 2, 3, 4}));
    ASSERT_TRUE(ReportCode(5));
    std::vector<std::int64_t> sequences;
    for (const qv::EventRecord& r : ReadAllRecords())
        sequences.push_back(r.sequence);
    EXPECT_EQ(sequences, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
}

// Another thread's record is committed when its report returns, so the batch's records before it
// are written first: the log keeps the order the records were reported in.
TEST_F(EventLogBatchTest, AnotherThreadsRecordGoesAtOnceAfterTheBatchsSoFar) {
    {
        const qv::EventLogBatch batch;
        ASSERT_TRUE(ReportCode(1));
        BOOL reported = FALSE;
        std::thread([&] {
            const qv::EventLogBatch own; // another thread's batch is open: this one does nothing
            reported = ReportCode(2);
        }).join();
        EXPECT_TRUE(reported);
        EXPECT_EQ(LoggedCodes(), (Codes{1, 2}));
        ASSERT_TRUE(ReportCode(3));
    }
    EXPECT_EQ(LoggedCodes(), (Codes{1, 2, 3}));
}

// The log locked by another connection when the batch ends: the caller waits for the lock once,
// the records stay kept behind the one held back before the batch, and all go, in order, with
// the first report after the lock passed.
TEST_F(EventLogBatchTest, ALockAtTheBatchsEndKeepsItsRecordsInOrderWithoutAWaitEach) {
    constexpr auto kLimit = std::chrono::milliseconds(100);
    qv::SetThreadStoreWaitLimit(kLimit);
    ASSERT_TRUE(ReportCode(1));
    auto lock =
        std::make_unique<qv::test::StoreLock>(m_state.file("eventlog.db"), qv::test::StoreLock::Kind::Write);
    ASSERT_TRUE(lock->Held());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ReportCode(2)); // held back by the lock
    {
        const qv::EventLogBatch batch;
        for (DWORD code = 3; code <= 5; ++code)
            EXPECT_TRUE(ReportCode(code));
    }
    EXPECT_FALSE(qv::FlushEventLog());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2 * kLimit)
        << "the lock was waited for more than once";
    EXPECT_EQ(LoggedCodes(), (Codes{1}));

    lock.reset();
    ASSERT_TRUE(ReportCode(6));
    EXPECT_EQ(LoggedCodes(), (Codes{1, 2, 3, 4, 5, 6}));
}

} // namespace
