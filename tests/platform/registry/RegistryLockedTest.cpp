// The store while another connection keeps it locked: a call waits at most the store wait limit
// and then fails as a damaged store does (ERROR_REGISTRY_IO_FAILED), later calls of its kind fail
// at once, and the store works again as soon as the lock is gone.
#include "platform/Registry.h"
#include "platform/StoreWait.h"
#include "tests/platform/StoreLock.h"
#include "tests/platform/registry/RegistryTestUtil.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using qv::test::CreateKey;
using qv::test::GetData;
using qv::test::Key;
using qv::test::SetText;
using qv::test::StoreLock;

namespace {

constexpr const char* kVolt = "SOFTWARE\\QV3820\\VOLT";
constexpr auto kLimit = std::chrono::milliseconds(300);

class RegistryLockedTest : public qv::test::StateDirTest {
protected:
    void SetUp() override { qv::SetThreadStoreWaitLimit(kLimit); }
    template <class F> long long Took(F&& body) {
        const auto start = std::chrono::steady_clock::now();
        body();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }
    // The Flag of VOLT as this thread reads it (its status in *status).
    std::string ReadFlag(LONG* status) {
        Key key;
        *status = qv::test::OpenKey(HKEY_LOCAL_MACHINE, kVolt, &key);
        return *status == ERROR_SUCCESS ? GetData(key, "Flag", status) : std::string();
    }
};

// An exclusive lock stops reads too. The store is made on another thread, so this thread's
// connection opens only under the lock, as a monitor started while a tool holds the store would.
TEST_F(RegistryLockedTest, ReadsOfAnExclusivelyLockedStoreFailInTimeThenAtOnce) {
    std::thread([] {
        Key key;
        ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, kVolt, &key), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key, "Flag", "1"), ERROR_SUCCESS);
    }).join();
    StoreLock lock(qv::RegistryPath(), StoreLock::Kind::Exclusive);
    ASSERT_TRUE(lock.Held());

    LONG status = ERROR_SUCCESS;
    const long long first = Took([&] { ReadFlag(&status); });
    EXPECT_EQ(status, ERROR_REGISTRY_IO_FAILED);
    EXPECT_GE(first, kLimit.count() - 10);
    EXPECT_LT(first, 5000);
    for (int i = 0; i < 3; ++i) {
        const long long again = Took([&] {
            qv::RegistryReadScope poll;
            ReadFlag(&status);
        });
        EXPECT_EQ(status, ERROR_REGISTRY_IO_FAILED);
        EXPECT_LT(again, kLimit.count() / 2) << "read " << i << " waited again";
    }

    lock.Release();
    EXPECT_EQ(ReadFlag(&status), std::string("1", 2));
    EXPECT_EQ(status, ERROR_SUCCESS);
}

// Another connection's write transaction: reads go on (WAL), writes fail in time, then at once.
TEST_F(RegistryLockedTest, AWriteTransactionElsewhereStopsWritesNotReads) {
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, kVolt, &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Flag", "1"), ERROR_SUCCESS);
    StoreLock lock(qv::RegistryPath(), StoreLock::Kind::Write);
    ASSERT_TRUE(lock.Held());

    LONG status = ERROR_SUCCESS;
    EXPECT_LT(Took([&] { ReadFlag(&status); }), kLimit.count());
    EXPECT_EQ(status, ERROR_SUCCESS);
    const long long first = Took([&] { status = SetText(key, "Flag", "0"); });
    EXPECT_EQ(status, ERROR_REGISTRY_IO_FAILED);
    EXPECT_GE(first, kLimit.count() - 10);
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(ReadFlag(&status), std::string("1", 2)) << "the failed write changed nothing";
    }
    EXPECT_LT(Took([&] { status = SetText(key, "Flag", "0"); }), kLimit.count() / 2);
    EXPECT_EQ(status, ERROR_REGISTRY_IO_FAILED);

    lock.Release();
    EXPECT_EQ(SetText(key, "Flag", "0"), ERROR_SUCCESS);
    EXPECT_EQ(ReadFlag(&status), std::string("0", 2));
}

} // namespace
