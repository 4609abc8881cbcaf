// The state folder: which folders may be used, what is said when none may, and files in it opened
// without following a link at their name.
#include "platform/StateDir.h"
#include "platform/Beep.h"
#include "platform/NamedMutex.h"
#include "platform/Power.h"
#include "platform/Registry.h"
#include "tests/platform/registry/Unprivileged.h"
#include "tests/support/TempStateDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

class StateDirChoice : public qv::test::StateDirTest {
protected:
    // A folder below the test's own, with the mode (and, as root, the owner) given.
    std::string Folder(const std::string& name, mode_t mode, uid_t owner) {
        const std::string path = m_state.file(name);
        EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(path.c_str(), owner, 0), 0);
        }
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }
};

TEST_F(StateDirChoice, OnlyAFolderNobodyElseCanWriteIsUsed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give folders other owners";
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        const char* problem; // null: usable
    } cases[] = {
        {"own", 0755, 0, nullptr},
        {"private", 0700, 0, nullptr},
        {"read-only", 0555, 0, nullptr},
        {"package", 02775, 0, nullptr}, // the package's group folder
        {"world", 0777, 0, "can be written by other users"},
        {"sticky", 01777, 0, "can be written by other users"},
        {"group", 0775, 0, "can be written by other users"},
        {"package-open", 02777, 0, "can be written by other users"},
        {"user-group", 02775, 12345, "belongs to another user"},
        {"other-user", 0755, 12345, "belongs to another user"},
    };
    for (const Case& c : cases) {
        const std::string path = Folder(c.name, c.mode, c.owner);
        ::setenv("QV_STATE_DIR", path.c_str(), 1);
        if (!c.problem) {
            EXPECT_EQ(qv::StateDirProblem(), "") << c.name;
            EXPECT_EQ(qv::StatePath("registry.db"), path + "/registry.db") << c.name;
        } else {
            EXPECT_THAT(qv::StateDirProblem(), HasSubstr(c.problem)) << c.name;
            EXPECT_THAT(qv::StateDirProblem(), HasSubstr(path)) << c.name;
            EXPECT_THAT(qv::StatePath("registry.db"), StartsWith("/proc/self/")) << c.name;
        }
    }
}

TEST_F(StateDirChoice, APathThatIsNoFolderIsNamed) {
    const std::string file = m_state.file("file");
    std::ofstream(file) << "x";
    const std::string loop = m_state.file("loop");
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    struct Case {
        std::string path;
        const char* problem;
    } cases[] = {
        {file, "is a file, not a folder"},
        {loop, "loop of symbolic links"},
        {file + "/below", "lies below a file"},
        {"relative/state", "not an absolute path"},
    };
    for (const Case& c : cases) {
        ::setenv("QV_STATE_DIR", c.path.c_str(), 1);
        EXPECT_THAT(qv::StateDirProblem(), HasSubstr(c.problem)) << c.path;
        EXPECT_THAT(qv::StatePath("registry.db"), StartsWith("/proc/self/")) << c.path;
    }
    // A link to a good folder is that folder.
    const std::string link = m_state.file("link");
    ASSERT_EQ(::symlink(m_state.path().c_str(), link.c_str()), 0);
    ::setenv("QV_STATE_DIR", link.c_str(), 1);
    EXPECT_EQ(qv::StateDirProblem(), "");
}

TEST_F(StateDirChoice, WithoutAnyHomeThereIsNoFolderRatherThanAGuessedOne) {
    qv::test::RunUnprivileged([](qv::test::Failures& f) {
        ::unsetenv("QV_STATE_DIR");
        ::unsetenv("XDG_STATE_HOME");
        ::unsetenv("HOME");
        const std::string problem = qv::StateDirProblem();
        qv::test::Check(f, !problem.empty(), "no home: a problem is reported");
        qv::test::Check(f, qv::StatePath("x").rfind("/proc/self/", 0) == 0, "no home: " + qv::StatePath("x"));
        ::setenv("XDG_STATE_HOME", "relative", 1);
        qv::test::Check(f, !qv::StateDirProblem().empty(), "a relative XDG_STATE_HOME counts as unset");
    });
    EXPECT_FALSE(std::filesystem::exists("/tmp/qv3820/registry.db"));
}

// Each file the platform writes in the state folder, written once by the call.
struct LinkCase {
    const char* file;
    void (*write)();
};

TEST_F(StateDirChoice, AFileIsNeverWrittenThroughALinkAtItsName) {
    ::setenv("QV_BEEP_SCALE", "0", 1);
    ::setenv("QV_BEEP_DEVICE", "none", 1);
    ::setenv("QV_POWER", "dry-run", 1);
    const LinkCase cases[] = {
        {"tones.log", [] { Beep(600, 10); }},
        {"power.log", [] { ExitWindowsEx(EWX_LOGOFF, 0); }}, // a log-off needs no privilege
        {"LINKED.mutex", [] { CreateMutex(nullptr, FALSE, "LINKED"); }},
    };
    for (const LinkCase& c : cases) {
        const std::string target = m_state.file(std::string("target-") + c.file);
        std::ofstream(target) << "";
        ASSERT_EQ(::symlink(target.c_str(), m_state.file(c.file).c_str()), 0);
        c.write();
        EXPECT_EQ(std::filesystem::file_size(target), 0u) << c.file << " was written through the link";
    }
    EXPECT_TRUE(qv::ReadToneLog().empty()) << "nor read through it";

    // The stores too: a link at the settings store's name is refused, its target left alone.
    const std::string elsewhere = m_state.file("elsewhere.db");
    ASSERT_EQ(::symlink(elsewhere.c_str(), m_state.file("registry.db").c_str()), 0);
    HKEY key = 0;
    EXPECT_NE(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(elsewhere));
}

// In the package's group folder every operator of the group runs the programs, so what one of them
// creates (logs, lock files, the stores and their journals) the others must be able to write,
// whatever umask the first one had.
TEST_F(StateDirChoice, InTheGroupFolderNewFilesAreGroupWritable) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the group folder belongs to root";
    const std::string folder = Folder("package", 02775, 0);
    ::setenv("QV_STATE_DIR", folder.c_str(), 1);
    ::setenv("QV_BEEP_SCALE", "0", 1);
    ::setenv("QV_BEEP_DEVICE", "none", 1);
    const mode_t previous = ::umask(022);
    Beep(600, 10);
    CreateMutex(nullptr, FALSE, "SHARED");
    HKEY key = 0;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(key);
    ::umask(previous);
    for (const char* name : {"tones.log", "SHARED.mutex", "registry.db", "registry.db-wal"}) {
        struct stat st {};
        ASSERT_EQ(::stat((folder + "/" + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0664u) << name;
    }

    // Elsewhere new files keep the owner's write right alone.
    const std::string own = Folder("own", 0755, 0);
    EXPECT_EQ(qv::NewFileMode(own), 0644u);
    EXPECT_EQ(qv::NewFileMode(folder), 0664u);
}

} // namespace
