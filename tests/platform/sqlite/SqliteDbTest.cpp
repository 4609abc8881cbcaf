// The SQLite layer under the registry, the event log and the board: its busy policy, its checked
// table of statements and its connection following the file.
#include "platform/StoreWait.h"
#include "platform/sqlite/Db.h"
#include "platform/sqlite/Query.h"
#include "tests/platform/StoreLock.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

using qv::sqlite::Db;
using qv::sqlite::Query;
using qv::test::StoreLock;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class SqliteDbTest : public qv::test::StateDirTest {
protected:
    void SetUp() override {
        m_path = m_state.file("test.db");
        ASSERT_TRUE(m_db.Open(m_path)) << m_db.Error();
        ASSERT_EQ(m_db.Exec("PRAGMA journal_mode=WAL; CREATE TABLE t(x INTEGER UNIQUE)"), SQLITE_DONE);
        ASSERT_TRUE(m_db.Prepare({"INSERT INTO t VALUES(?1)", "SELECT count(*) FROM t"}));
    }
    // Milliseconds that body took.
    template <class F> long long Took(F&& body) {
        const auto start = Clock::now();
        body();
        return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
    }
    int Insert(int x) {
        Query q(m_db, 0);
        q.Bind(1, x);
        return q.Step();
    }

    std::string m_path;
    Db m_db;
};

// A lock that another connection keeps costs the caller one wait of the limit; later calls fail
// at once until one gets through. (An exclusive lock can only be had while no other connection
// has the file open, so this connection opens after it.)
TEST_F(SqliteDbTest, ALockedDatabaseCostsOneWaitThenFailsAtOnceUntilFree) {
    qv::SetThreadStoreWaitLimit(milliseconds(400));
    m_db.Close();
    StoreLock lock(m_path, StoreLock::Kind::Exclusive);
    ASSERT_TRUE(lock.Held());
    ASSERT_TRUE(m_db.Open(m_path));

    int rc = SQLITE_OK;
    const long long first = Took([&] { rc = m_db.Exec("INSERT INTO t VALUES(1)"); });
    EXPECT_TRUE(Db::IsBusy(rc)) << rc;
    EXPECT_GE(first, 390) << "gave up before the limit";
    EXPECT_LT(first, 5000);
    EXPECT_TRUE(m_db.Held());
    const long long second =
        Took([&] { rc = m_db.Begin(false) == SQLITE_DONE ? m_db.Exec("SELECT 1 FROM t") : 0; });
    EXPECT_TRUE(Db::IsBusy(rc)) << rc;
    EXPECT_LT(second, 200) << "a held database was waited for again";
    m_db.Rollback();

    lock.Release();
    EXPECT_EQ(m_db.Exec("INSERT INTO t VALUES(1)"), SQLITE_DONE) << m_db.Message();
    EXPECT_FALSE(m_db.Held());
}

// A write lock of another connection: writers wait for it once, then fail at once; WAL readers read
// past it, which does not count as the lock being gone.
TEST_F(SqliteDbTest, AWriteLockHoldsWritersButNotReaders) {
    qv::SetThreadStoreWaitLimit(milliseconds(300));
    StoreLock lock(m_path, StoreLock::Kind::Write);
    ASSERT_TRUE(lock.Held());
    EXPECT_TRUE(Db::IsBusy(Insert(1)));
    EXPECT_TRUE(m_db.Held());
    {
        Query count(m_db, 1);
        EXPECT_TRUE(count.Next()) << m_db.Error();
    }
    int rc = SQLITE_OK;
    EXPECT_LT(Took([&] { rc = Insert(2); }), 150) << "writes were waited for again after a read";
    EXPECT_TRUE(Db::IsBusy(rc));
    lock.Release();
    EXPECT_EQ(Insert(3), SQLITE_DONE);
    EXPECT_FALSE(m_db.Held());
}

// A lock let go within the limit is waited for: the call succeeds.
TEST_F(SqliteDbTest, ALockLetGoWithinTheLimitIsWaitedFor) {
    qv::SetThreadStoreWaitLimit(milliseconds(5000));
    auto lock = std::make_unique<StoreLock>(m_path, StoreLock::Kind::Write);
    ASSERT_TRUE(lock->Held());
    std::thread holder([&] {
        std::this_thread::sleep_for(milliseconds(100));
        lock->Release();
    });
    int rc = SQLITE_OK;
    const long long took = Took([&] { rc = Insert(7); });
    holder.join();
    EXPECT_EQ(rc, SQLITE_DONE) << m_db.Message();
    EXPECT_GE(took, 90);
    EXPECT_FALSE(m_db.Held());
}

TEST_F(SqliteDbTest, FailuresAreKeptWithTheirKindUntilCleared) {
    EXPECT_TRUE(Query(m_db, 0).Bind(1, 5).Run());
    EXPECT_FALSE(Query(m_db, 0).Bind(1, 5).Run()); // the UNIQUE constraint
    EXPECT_TRUE(m_db.Failed());
    EXPECT_FALSE(m_db.FailedBusy());
    const std::string first = m_db.Error();
    EXPECT_FALSE(Query(m_db, 7).Next()) << "an unknown statement";
    EXPECT_EQ(m_db.Error(), first) << "the first failure is the one kept";
    m_db.ClearFailure();
    EXPECT_FALSE(m_db.Failed());

    qv::SetThreadStoreWaitLimit(milliseconds(50));
    StoreLock lock(m_path, StoreLock::Kind::Write);
    EXPECT_FALSE(Query(m_db, 0).Bind(1, 6).Run());
    EXPECT_TRUE(m_db.FailedBusy());
}

TEST_F(SqliteDbTest, AMistakeInAnyStatementFailsThePrepareAndKeepsNone) {
    EXPECT_FALSE(m_db.Prepare({"SELECT x FROM t", "SELECT nothing FROM nowhere", "SELECT 1"}));
    EXPECT_FALSE(m_db.IsPrepared());
    EXPECT_NE(m_db.Error().find("SELECT nothing FROM nowhere"), std::string::npos) << m_db.Error();
    EXPECT_EQ(m_db.Statement(0), nullptr);
}

TEST_F(SqliteDbTest, TheConnectionKnowsWhenItsFileIsGoneOrReplaced) {
    EXPECT_TRUE(m_db.StillAtPath());
    const std::string other = m_state.file("other.db");
    std::ofstream(other) << "";
    ASSERT_EQ(std::rename(other.c_str(), m_path.c_str()), 0);
    EXPECT_FALSE(m_db.StillAtPath()) << "replaced";
    ASSERT_TRUE(m_db.Open(m_path));
    EXPECT_TRUE(m_db.StillAtPath());
    ASSERT_EQ(std::remove(m_path.c_str()), 0);
    EXPECT_FALSE(m_db.StillAtPath()) << "deleted";
}

} // namespace
