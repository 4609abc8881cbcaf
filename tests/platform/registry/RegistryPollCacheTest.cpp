// A read scope answers a key or value it has read before without asking the database again, and
// keeps those answers from one scope (one poll) to the next only while the store proves nothing
// was committed meanwhile. Every poll must still see the last committed write: another process's
// between two polls, this thread's own at once, and never one that was rolled back.
#include "platform/Registry.h"
#include "tests/platform/registry/RegistryTestUtil.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using qv::test::CreateKey;
using qv::test::GetData;
using qv::test::Key;
using qv::test::OpenKey;
using qv::test::SetText;

namespace {

constexpr const char* kVolt = "SOFTWARE\\QV3820\\VOLT";

class RegistryPollCache : public qv::test::StateDirTest {
protected:
    void SetUp() override {
        Key key;
        ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, kVolt, &key), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key, "Popedit", "old"), ERROR_SUCCESS);
    }

    // The value as the poll reads it: the text, or the status in angle brackets.
    static std::string Read(const char* path = kVolt, const char* name = "Popedit") {
        Key key;
        if (LONG status = OpenKey(HKEY_LOCAL_MACHINE, path, &key); status != ERROR_SUCCESS)
            return "<" + std::to_string(status) + ">";
        LONG status = 0;
        const std::string data = GetData(key, name, &status);
        return status == ERROR_SUCCESS ? std::string(data.c_str()) : "<" + std::to_string(status) + ">";
    }

    // The two-process test's helper: rewrites Popedit of VOLT count times (255 'a', 17 'b' in
    // turn; the eighth write deletes it) from a process of its own.
    static void RewriteElsewhere(int count) {
        ASSERT_EQ(qv::test::RunProgram({"qvtest_registry_rewriter", std::to_string(count)}).status, 0);
    }

    // A write by another thread, so by another connection of this process.
    static void WriteElsewhere(const char* path, const char* name, const char* text) {
        std::thread([&] {
            Key key;
            ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, path, &key), ERROR_SUCCESS);
            ASSERT_EQ(SetText(key, name, text), ERROR_SUCCESS);
        }).join();
    }
};

TEST_F(RegistryPollCache, AWriteByAnotherProcessBetweenTwoPollsIsSeenByTheSecond) {
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(Read(), "old");
        EXPECT_EQ(Read(), "old");
    }
    RewriteElsewhere(1);
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(Read(), std::string(255, 'a'));
    }
    RewriteElsewhere(8); // ends with the value deleted
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(Read(), "<2>");
    }
    RewriteElsewhere(1);
    qv::RegistryReadScope poll;
    EXPECT_EQ(Read(), std::string(255, 'a')) << "a value not found is not carried over either";
}

TEST_F(RegistryPollCache, AKeyAnotherConnectionMakesBetweenTwoPollsIsFound) {
    const char* input = "SOFTWARE\\QV3820\\INPUT";
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(Read(input, "Flag"), "<2>");
    }
    WriteElsewhere(input, "Flag", "1");
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(Read(input, "Flag"), "1");
    }
    WriteElsewhere(kVolt, "Popedit", "new");
    qv::RegistryReadScope poll;
    EXPECT_EQ(Read(), "new");
}

TEST_F(RegistryPollCache, AWriteInsideAPollIsSeenByTheReadsAfterIt) {
    qv::RegistryReadScope poll;
    EXPECT_EQ(Read(), "old");
    Key key;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, kVolt, &key, KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Popedit", "mine"), ERROR_SUCCESS);
    EXPECT_EQ(Read(), "mine");
    ASSERT_EQ(RegDeleteValue(key, "Popedit"), ERROR_SUCCESS);
    EXPECT_EQ(Read(), "<2>");
    Key made;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT\\Sub", &made), ERROR_SUCCESS);
    ASSERT_EQ(SetText(made, "Flag", "1"), ERROR_SUCCESS);
    EXPECT_EQ(Read("SOFTWARE\\QV3820\\VOLT\\Sub", "Flag"), "1");
    ASSERT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, kVolt), ERROR_SUCCESS);
    EXPECT_EQ(Read("SOFTWARE\\QV3820\\VOLT\\Sub", "Flag"), "<2>");
}

TEST_F(RegistryPollCache, AWriteScopeRolledBackInsideAPollLeavesTheOldValue) {
    qv::RegistryReadScope poll;
    EXPECT_EQ(Read(), "old");
    {
        qv::RegistryWriteScope batch;
        Key key;
        ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, kVolt, &key), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key, "Popedit", "undone"), ERROR_SUCCESS);
        EXPECT_EQ(Read(), "undone");
    } // left without Commit
    EXPECT_EQ(Read(), "old");
    qv::RegistryReadScope next;
    EXPECT_EQ(Read(), "old");
}

// Between polls this thread also writes outside any scope (a button's handler); the next poll
// sees it, although a connection's own commits leave data_version as it was.
TEST_F(RegistryPollCache, AWriteBetweenPollsByThisThreadIsSeenByTheNext) {
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(Read(), "old");
    }
    Key key;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, kVolt, &key, KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Popedit", "between"), ERROR_SUCCESS);
    qv::RegistryReadScope poll;
    EXPECT_EQ(Read(), "between");
}

// The snapshot token tells a poll that nothing changed since the last: equal while no one
// committed, new after another process's or this thread's write, none outside a scope.
TEST_F(RegistryPollCache, TheSnapshotTokenChangesExactlyWithTheStore) {
    EXPECT_EQ(qv::RegistrySnapshotToken(), 0u) << "outside a scope";
    auto pollToken = [] {
        qv::RegistryReadScope poll;
        (void)Read();
        return qv::RegistrySnapshotToken();
    };
    const std::uint64_t first = pollToken();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(pollToken(), first) << "nothing committed between two polls";
    RewriteElsewhere(1);
    const std::uint64_t afterOther = pollToken();
    EXPECT_NE(afterOther, first) << "another process wrote";
    Key key;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, kVolt, &key, KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Popedit", "own"), ERROR_SUCCESS);
    const std::uint64_t afterOwn = pollToken();
    EXPECT_NE(afterOwn, afterOther) << "this thread wrote";
    EXPECT_EQ(pollToken(), afterOwn);
}

// A poll that finds the store unchanged answers without a transaction; what proves it unchanged
// must not be fooled by a log that another connection checkpointed and began again from its start,
// where the same number of frames follows (only the log's salt then differs), nor hide a key the
// quiet poll had not read before.
TEST_F(RegistryPollCache, AQuietPollStillSeesWritesAfterTheLogBeganAgain) {
    auto restartLog = [] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(qv::RegistryPath().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    restartLog();
    WriteElsewhere(kVolt, "Popedit", "one");
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(Read(), "one");
    }
    {
        qv::RegistryReadScope quiet;
        EXPECT_EQ(Read(), "one");
        EXPECT_EQ(Read(kVolt, "Another"), "<2>") << "a value not asked before, in a quiet poll";
    }
    restartLog();
    WriteElsewhere(kVolt, "Popedit", "two"); // as many frames as "one" took
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(Read(), "two");
    }
    WriteElsewhere(kVolt, "Another", "made");
    qv::RegistryReadScope poll;
    EXPECT_EQ(Read(kVolt, "Another"), "made");
}

// A quiet poll that must ask the database after another connection committed (here, between two
// of its reads) cannot have its older snapshot back: what it answered keeps its answer to the
// scope's end, so no value changes inside one poll, and the next poll sees the commit whole.
TEST_F(RegistryPollCache, AQuietPollThatMustAskAfterACommitKeepsTheAnswersItGave) {
    WriteElsewhere(kVolt, "Another", "old");
    {
        qv::RegistryReadScope poll;
        EXPECT_EQ(Read(), "old");
        EXPECT_EQ(Read(kVolt, "Another"), "old");
    }
    {
        qv::RegistryReadScope quiet;
        EXPECT_EQ(Read(), "old");
        std::thread([] {
            qv::RegistryWriteScope both;
            Key key;
            ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, kVolt, &key), ERROR_SUCCESS);
            ASSERT_EQ(SetText(key, "Popedit", "new"), ERROR_SUCCESS);
            ASSERT_EQ(SetText(key, "Another", "new"), ERROR_SUCCESS);
            ASSERT_EQ(both.Commit(), ERROR_SUCCESS);
        }).join();
        EXPECT_EQ(Read(kVolt, "NotAskedBefore"), "<2>");
        EXPECT_EQ(Read(), "old") << "a value answered in this poll changed inside it";
        EXPECT_EQ(Read(kVolt, "Another"), "old");
    }
    qv::RegistryReadScope next;
    EXPECT_EQ(Read(), "new");
    EXPECT_EQ(Read(kVolt, "Another"), "new");
}

} // namespace
