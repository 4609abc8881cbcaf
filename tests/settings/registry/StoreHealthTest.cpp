// A store that cannot be read is told apart from a value that is missing: reads note the failure,
// the start-up check names the problem.
#include "settings/StoreHealth.h"
#include "settings/CQV_Registry.h"
#include "tests/platform/registry/Unprivileged.h"
#include "tests/support/TempStateDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing::HasSubstr;

// Breaks the settings store in several ways and checks the two means of noticing it: the failure
// that reads note for TakeStoreFailure, and CheckSettingsStore, which examines the store when
// called. The noted failure outlives a single test, so SetUp takes and drops it before each one.
// The damage is done behind the back of CQV_Registry, by overwriting bytes, changing file modes or
// pointing QV_STATE_DIR elsewhere. Expected problems are compared by their brief text and partly
// by the detail.
class StoreHealthTest : public qv::test::StateDirTest {
protected:
    void SetUp() override {
        qv::TakeStoreFailure(); // what earlier tests of the process left
    }
    // The bytes lack the header with which an SQLite file begins, so the file is refused as a
    // database rather than taken for an empty one.
    void Garbage() {
        std::ofstream(m_state.file("registry.db"), std::ios::binary) << std::string(8192, '\x5a');
    }
    static int ReadFlag() {
        CQV_Registry reg("VOLT");
        return reg.GetRegFlag("VOLT");
    }
};

TEST_F(StoreHealthTest, AGoodStoreWithAMissingValueHasNoFailure) {
    CQV_Registry().CreateDefaultReg();
    CQV_Registry reg("VOLT");
    // Sets the value name directly and calls Read(), which reaches a value that the access numbers
    // do not offer, in a key that exists.
    reg.m_strValueName = "NoSuchValue";
    EXPECT_EQ(reg.Read(), ERROR_FILE_NOT_FOUND);
    CQV_Registry missingKey("NOSUCHKEY");
    EXPECT_EQ(missingKey.GetRegFlag("NOSUCHKEY"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(qv::TakeStoreFailure(), ERROR_SUCCESS) << "missing settings are an answer, not a failure";
    qv::StoreProblem problem;
    EXPECT_TRUE(qv::CheckSettingsStore(&problem)) << problem.detail;
}

TEST_F(StoreHealthTest, AFileThatIsNoStoreFailsEveryReadAndTheCheck) {
    Garbage();
    // The walk does not replace the file with a new store: the read after it still fails.
    CQV_Registry().CreateDefaultReg();
    EXPECT_NE(ReadFlag(), ERROR_SUCCESS);
    qv::StoreProblem problem;
    // Both the walk and the read ran into the broken file, yet one call takes the failure and
    // leaves nothing for the next.
    EXPECT_EQ(qv::TakeStoreFailure(&problem), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(problem.brief, "registry.db is damaged or unreadable.");
    EXPECT_EQ(qv::TakeStoreFailure(), ERROR_SUCCESS) << "taken once";
    // The noted failure is gone by now, so this result comes from looking at the store itself.
    EXPECT_FALSE(qv::CheckSettingsStore(&problem));
    EXPECT_THAT(problem.detail, HasSubstr(m_state.file("registry.db")));
}

TEST_F(StoreHealthTest, AStoreDamagedPastItsFirstPagesFailsTheCheck) {
    CQV_Registry().CreateDefaultReg();
    // 300 texts of 200 characters are 60,000 bytes before keys and names are counted, which brings
    // the file past the 16 pages required below.
    for (int i = 0; i < 300; ++i) {
        CQV_Registry reg("SMART\\MODEL " + CString(std::to_string(i).c_str()) + "\\00");
        reg.m_strValueName = "Name";
        std::snprintf(reg.m_szRegBuff, sizeof reg.m_szRegBuff, "%0200d", i);
        ASSERT_EQ(reg.Write(), ERROR_SUCCESS);
    }
    sqlite3* db = nullptr; // everything into the file itself, then a page in its middle spoilt
    ASSERT_EQ(sqlite3_open(m_state.file("registry.db").c_str(), &db), SQLITE_OK);
    // Recent pages may still be in the write-ahead log, and a good copy there would hide the
    // damage. The checkpoint moves them into the file and empties the log.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const auto size = std::filesystem::file_size(m_state.file("registry.db"));
    ASSERT_GT(size, 16u * 4096);
    {
        // Opening for both input and output keeps the contents, where output alone would truncate
        // the file. The block closes the stream, so the bytes are written before the check runs.
        std::fstream file(m_state.file("registry.db"), std::ios::in | std::ios::out | std::ios::binary);
        // The integer division rounds the middle down to a page start: 27 pages are 110592 bytes,
        // half is 55296, and the page begins at 53248. The first page with the file's header stays
        // intact.
        file.seekp(static_cast<std::streamoff>(size / 2 / 4096 * 4096));
        file << std::string(4096, '\x5a');
    }
    qv::StoreProblem problem;
    EXPECT_FALSE(qv::CheckSettingsStore(&problem));
    EXPECT_THAT(problem.brief, HasSubstr("damaged")) << problem.detail;
}

TEST_F(StoreHealthTest, AStoreTheUserCannotReadOrMakeFailsTheCheck) {
    CQV_Registry().CreateDefaultReg();
    ASSERT_EQ(::chmod(m_state.path().c_str(), 0755), 0); // the folder may be read, the store not
    ASSERT_EQ(::chmod(m_state.file("registry.db").c_str(), 0600), 0);
    // A second folder, readable but not writable, for the case where no store exists and none can
    // be created.
    qv::test::TempStateDir empty;
    ASSERT_EQ(::chmod(empty.path().c_str(), 0555), 0);
    ::setenv("QV_STATE_DIR", m_state.path().c_str(), 1);
    // QV_STATE_DIR selects the folder: the unreadable store comes first, then the empty folder.
    // The file modes would not stop root.
    qv::test::RunUnprivileged([&](qv::test::Failures& f) {
        qv::StoreProblem problem;
        qv::test::Check(f, !qv::CheckSettingsStore(&problem), "a store nobody may read passes the check");
        qv::test::Check(f, problem.brief == "Access to registry.db is denied.",
                        "unreadable: " + problem.brief);
        ::setenv("QV_STATE_DIR", empty.path().c_str(), 1);
        CQV_Registry().CreateDefaultReg();
        qv::test::Check(f, !qv::CheckSettingsStore(&problem),
                        "no store and none can be made passes the check");
        qv::test::Check(f, problem.brief == "No settings, and none can be written.",
                        "none: " + problem.brief);
    });
}

// The state path names an ordinary file, so no store can lie below it. The brief text stays
// general and the detail gives the cause.
TEST_F(StoreHealthTest, AStateFolderThatCannotBeUsedFailsTheCheck) {
    const std::string file = m_state.file("file");
    std::ofstream(file) << "x";
    ::setenv("QV_STATE_DIR", file.c_str(), 1);
    qv::StoreProblem problem;
    EXPECT_FALSE(qv::CheckSettingsStore(&problem));
    EXPECT_EQ(problem.brief, "The state folder cannot be used.");
    EXPECT_THAT(problem.detail, HasSubstr("is a file, not a folder"));
    ::setenv("QV_STATE_DIR", m_state.path().c_str(), 1);
}

} // namespace
