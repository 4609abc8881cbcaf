// Read snapshots and write transactions of one thread, seen from another thread (its own
// connection).
#include "platform/Registry.h"
#include "tests/platform/registry/RegistryTestUtil.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <thread>

using qv::test::CreateKey;
using qv::test::GetData;
using qv::test::Key;
using qv::test::OpenKey;
using qv::test::SetText;

namespace {

// Checks what one thread's read snapshots and write transactions show, inside and outside the
// scope. Each test starts from key S with V committed as "old", opens a scope on the test's own
// thread and compares Read, which goes through that thread's connection, with ReadElsewhere or
// WriteElsewhere, which run on a short-lived second thread. The second thread stands outside the
// scope, so it sees only what is committed. Results come back as text, with a failed status in
// angle brackets, so one comparison covers both the value and the failure.
class RegistryScope : public qv::test::StateDirTest {
protected:
    void SetUp() override {
        Key key;
        ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "S", &key), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key, "V", "old"), ERROR_SUCCESS);
    }

    // The value as this thread reads it now.
    static std::string Read(const char* name = "V") {
        Key key;
        // A missing key gives "<no key>", while a missing value gives its status: "<2>" is
        // ERROR_FILE_NOT_FOUND.
        if (OpenKey(HKEY_LOCAL_MACHINE, "S", &key) != ERROR_SUCCESS)
            return "<no key>";
        LONG status = 0;
        std::string data = GetData(key, name, &status);
        // SetText stores the terminating zero as well, so data holds 4 bytes for "old"; going
        // through c_str() drops the zero and lets tests compare with plain literals.
        return status == ERROR_SUCCESS ? std::string(data.c_str()) : "<" + std::to_string(status) + ">";
    }

    // A write and a read made by another thread, so with another connection.
    static LONG WriteElsewhere(const char* text, const char* name = "V") {
        // Stays -1 unless the thread sets it. The join comes before the return, so the captured
        // references remain valid and the commit is finished when the caller goes on.
        LONG status = -1;
        std::thread([&] {
            Key key;
            status = CreateKey(HKEY_LOCAL_MACHINE, "S", &key);
            if (status == ERROR_SUCCESS)
                status = SetText(key, name, text);
        }).join();
        return status;
    }
    static std::string ReadElsewhere(const char* name = "V") {
        std::string text;
        std::thread([&] { text = Read(name); }).join();
        return text;
    }
};

TEST_F(RegistryScope, AReadScopeSeesOneSnapshot) {
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(Read(), "old");
        ASSERT_EQ(WriteElsewhere("new"), ERROR_SUCCESS) << "a writer is not held up by a reader";
        EXPECT_EQ(Read(), "old") << "the snapshot holds for the whole scope";
        {
            qv::RegistryReadScope nested;
            EXPECT_EQ(Read(), "old") << "a nested scope shares the snapshot";
        }
        EXPECT_EQ(Read(), "old") << "leaving a nested scope keeps the snapshot";
    }
    EXPECT_EQ(Read(), "new");
}

TEST_F(RegistryScope, AWriteInsideAReadScopeWorksAndIsSeen) {
    qv::RegistryReadScope poll;
    EXPECT_EQ(Read(), "old");
    // This commit makes the poll's snapshot out of date. SQLite refuses to turn such a read
    // transaction into a write, so the SetText below succeeds only if the old snapshot is given up
    // first.
    ASSERT_EQ(WriteElsewhere("other"), ERROR_SUCCESS);
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "S", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "V", "mine"), ERROR_SUCCESS) << "an older snapshot must not make the write fail";
    EXPECT_EQ(Read(), "mine") << "the scope goes on with a snapshot that has the write";
    EXPECT_EQ(ReadElsewhere(), "mine") << "the write is committed at once";
}

TEST_F(RegistryScope, AWriteScopeStoresAllOnCommit) {
    qv::RegistryWriteScope batch;
    ASSERT_EQ(batch.Status(), ERROR_SUCCESS);
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "S\\New", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "A", "1"), ERROR_SUCCESS);
    Key s;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "S", &s, KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(SetText(s, "V", "batched"), ERROR_SUCCESS);
    EXPECT_EQ(Read(), "batched") << "the scope's own reads see its writes";
    // This also shows that a reader on another connection is not blocked while the write
    // transaction is open.
    EXPECT_EQ(ReadElsewhere(), "old") << "nobody else sees them before Commit";
    EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
    EXPECT_EQ(ReadElsewhere(), "batched");
    Key created;
    EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "S\\New", &created), ERROR_SUCCESS);
}

TEST_F(RegistryScope, AWriteScopeLeftWithoutCommitStoresNothing) {
    {
        qv::RegistryWriteScope batch;
        Key key;
        ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "S\\New", &key), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key, "A", "1"), ERROR_SUCCESS);
    }
    Key created;
    EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "S\\New", &created), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryScope, AnInnerScopeLeftWithoutCommitCancelsTheOuter) {
    qv::RegistryWriteScope outer;
    {
        Key key;
        ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "S", &key), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key, "V", "outer"), ERROR_SUCCESS);
        // V is written before the inner scope opens and W inside it. Both must be gone at the end,
        // so the inner scope undoes more than its own part.
        qv::RegistryWriteScope inner;
        ASSERT_EQ(SetText(key, "W", "inner"), ERROR_SUCCESS);
    }
    // The outer scope learns of the cancellation only here, through the status of its Commit.
    EXPECT_EQ(outer.Commit(), ERROR_CANCELLED);
    EXPECT_EQ(Read(), "old");
    EXPECT_EQ(Read("W"), "<2>");
}

TEST_F(RegistryScope, ANotFoundInsideAWriteScopeDoesNotCancelIt) {
    qv::RegistryWriteScope batch;
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "S", &key), ERROR_SUCCESS);
    // A delete that finds nothing is an ordinary answer, so the batch stays alive and the write
    // after it is still stored by Commit.
    EXPECT_EQ(RegDeleteValue(key, "Missing"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(SetText(key, "V", "kept"), ERROR_SUCCESS);
    EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
    EXPECT_EQ(ReadElsewhere(), "kept");
}

TEST_F(RegistryScope, AWriteScopeInsideAReadScope) {
    qv::RegistryReadScope poll;
    EXPECT_EQ(Read(), "old");
    {
        qv::RegistryWriteScope batch;
        Key key;
        ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "S", &key), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key, "V", "batched"), ERROR_SUCCESS);
        ASSERT_EQ(batch.Commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(Read(), "batched");
    // Without a new snapshot the next read would return "later"; "batched" shows that the outer
    // scope took one up again after the commit.
    ASSERT_EQ(WriteElsewhere("later"), ERROR_SUCCESS);
    EXPECT_EQ(Read(), "batched") << "after the write scope the read scope holds a snapshot again";
}

} // namespace
