// Two processes on one store: a helper program rewrites a value thousands of times while this
// process reads it (and, on a second thread, writes a value of its own). Every read must give a
// whole old or new text or "not found"; no call may surface the other process's activity as a
// failure, to a reader or to a writer. The reads keep the short wait of a window thread; the two
// writers, which write back to back as a tool's import does, wait as tools do.
#include "platform/Registry.h"
#include "platform/StoreWait.h"
#include "tests/platform/registry/RegistryTestUtil.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using qv::test::CreateKey;
using qv::test::GetData;
using qv::test::Key;
using qv::test::SetText;

namespace {

class RegistryTwoProcesses : public qv::test::StateDirTest {};

TEST_F(RegistryTwoProcesses, ReadersSeeWholeValuesWhileAnotherProcessWrites) {
    const std::string a = std::string(255, 'a') + '\0';
    const std::string b = std::string(17, 'b') + '\0';
    Key own;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\TEMP", &own), ERROR_SUCCESS);
    std::atomic<bool> stop{false};
    std::atomic<int> ownWrites{0};
    std::atomic<LONG> ownFailure{ERROR_SUCCESS};

    qv::test::ChildProcess rewriter({"qvtest_registry_rewriter", "3000"}, qv::test::ChildOptions{});
    ASSERT_TRUE(rewriter.Started());

    std::thread writer([&] {
        qv::SetThreadStoreWaitLimit(qv::kToolStoreWait);
        for (int i = 0; !stop; ++i) {
            const LONG status = SetText(own, "Popedit", "parent " + std::to_string(i));
            if (status != ERROR_SUCCESS)
                ownFailure = status;
            else
                ++ownWrites;
        }
    });
    int reads = 0, seenA = 0, seenB = 0, missing = 0;
    std::vector<std::string> bad;
    while (rewriter.Running()) {
        // Half of the rounds read inside a snapshot, as a poll of the monitor does.
        std::optional<qv::RegistryReadScope> poll;
        if (reads % 2)
            poll.emplace();
        for (int i = 0; i < 5; ++i, ++reads) {
            Key key;
            LONG status = qv::test::OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", &key);
            std::string data;
            if (status == ERROR_SUCCESS)
                data = GetData(key, "Popedit", &status);
            if (status == ERROR_FILE_NOT_FOUND)
                ++missing;
            else if (status == ERROR_SUCCESS && data == a)
                ++seenA;
            else if (status == ERROR_SUCCESS && data == b)
                ++seenB;
            else if (bad.size() < 5)
                bad.push_back("status " + std::to_string(status) + ", " + std::to_string(data.size()) +
                              " bytes");
        }
    }
    stop = true;
    writer.join();
    EXPECT_EQ(rewriter.Wait(0), 0) << "the writer met a failure";
    EXPECT_TRUE(bad.empty()) << bad.front();
    EXPECT_EQ(ownFailure, ERROR_SUCCESS) << "a write of this process failed";
    EXPECT_GT(seenA, 0) << reads << " reads";
    EXPECT_GT(seenB, 0);
    EXPECT_GT(missing, 0);
    EXPECT_GT(ownWrites, 0);
}

} // namespace

namespace {

// A store written by another process in folder, as a restored backup would be.
void WriteStoreElsewhere(const std::string& folder) {
    ASSERT_EQ(qv::test::RunProgram({"qvtest_registry_rewriter", "1"}, "", {"QV_STATE_DIR=" + folder}).status,
              0);
}

class RegistryFile : public qv::test::StateDirTest {};

// The store file replaced under a running program is read from the next read scope (a poll) on;
// one removed fails every read from then on instead of coming back empty.
TEST_F(RegistryFile, AReplacedStoreIsFollowedAndARemovedOneFails) {
    using qv::test::Key;
    {
        Key key;
        ASSERT_EQ(qv::test::CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", &key), ERROR_SUCCESS);
        ASSERT_EQ(qv::test::SetText(key, "Popedit", "old"), ERROR_SUCCESS);
    }
    auto read = [](LONG* status) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // polls are a second apart
        qv::RegistryReadScope poll;
        Key key;
        *status = qv::test::OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", &key);
        return *status == ERROR_SUCCESS ? qv::test::GetData(key, "Popedit", status) : std::string();
    };
    LONG status = 0;
    EXPECT_EQ(read(&status), std::string("old", 4));

    const std::string other = m_state.path() + "/other";
    ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
    WriteStoreElsewhere(other);
    for (const char* file : {"registry.db-wal", "registry.db-shm"})
        ::unlink(m_state.file(file).c_str()); // the old file's, useless to the new one
    ASSERT_EQ(::rename((other + "/registry.db").c_str(), m_state.file("registry.db").c_str()), 0);
    EXPECT_EQ(read(&status), std::string(255, 'a') + '\0') << "the new file is read";

    ASSERT_EQ(::unlink(m_state.file("registry.db").c_str()), 0);
    read(&status);
    EXPECT_EQ(status, ERROR_REGISTRY_IO_FAILED) << "a removed store is a failure, not an empty one";
    EXPECT_FALSE(std::filesystem::exists(m_state.file("registry.db"))) << "and it is not made anew";
}

} // namespace
