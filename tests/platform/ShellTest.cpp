/*
 * Starts small scripts through ShellExecute and checks both the number it returns and what the
 * started program saw. The fixture makes a program folder and a working folder under the temporary
 * state folder and names the first, with an output file, in the environment. A script reports its
 * working folder, process id and arguments through that output file, which the test polls for,
 * since the returned number says nothing of what the program received. SplitShellParameters is
 * also tested directly, with no fixture and no process.
 */
#include "platform/Shell.h"
#include "tests/support/TempStateDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A stand-in for the mirror viewer: writes its working folder, its process id and its arguments,
// one a line, to $QV_TEST_OUT (through a temporary file, so the test never reads half a file).
constexpr const char* kViewerScript = "#!/bin/sh\n"
                                      "{ pwd; echo $$; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
                                      "> \"$QV_TEST_OUT.tmp\" && mv \"$QV_TEST_OUT.tmp\" \"$QV_TEST_OUT\"\n";

// The unnamed stream closes at the end of its statement, so the text is complete and no write
// handle stays open when the file is run; Linux can refuse to execute a file that is still open
// for writing. The mode is replaced, not added to, so a non-executable file has no execute bit at
// all.
void WriteProgram(const fs::path& path, const std::string& text, bool executable = true) {
    std::ofstream(path) << text;
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

// The lines the started program wrote, waiting at most 10 s for them.
std::vector<std::string> WaitForOutput(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    // After a timeout the file is missing, the stream fails to open and the result is empty, which
    // the callers' checks on size or content then report.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// True once the process is gone entirely; a zombie (exited, not reaped) still counts as there.
bool WaitUntilReaped(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Linux keeps this entry for an exited process until its parent has waited for it, so its
    // disappearance proves both the exit and the reaping.
    const fs::path proc = "/proc/" + std::to_string(pid);
    while (fs::exists(proc)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// ShellExecute's result as the number callers compare with 32.
template <typename... Args> std::intptr_t Started(Args... args) {
    // The arguments travel with their deduced types: a literal 0 arrives as an int and no longer
    // counts as a null pointer constant, so it suits the window handle only because that is a
    // number here. Strings that may be absent are passed as nullptr.
    return reinterpret_cast<std::intptr_t>(ShellExecute(args...));
}

class ShellTest : public qv::test::StateDirTest {
protected:
    void SetUp() override {
        m_programs = fs::path(m_state.path()) / "programs";
        m_work = fs::path(m_state.path()) / "work";
        fs::create_directory(m_programs);
        fs::create_directory(m_work);
        m_out = fs::path(m_state.path()) / "viewer.out";
        ::setenv("QV_PROGRAM_DIR", m_programs.c_str(), 1);
        ::setenv("QV_TEST_OUT", m_out.c_str(), 1);
    }
    // The variable belongs to the whole test process, so without this later tests would still look
    // for programs in this test's folder.
    void TearDown() override { ::unsetenv("QV_PROGRAM_DIR"); }

    fs::path m_programs, m_work, m_out;
};

TEST_F(ShellTest, StartsTheViewerBesideTheProgramWithExeDropped) {
    WriteProgram(m_programs / "gmlview", kViewerScript);
    const std::string folder = m_work.string() + "\\"; // the system passes folders with backslashes
    EXPECT_GT(Started(0, "open", "gmlview.exe", nullptr, folder.c_str(), 1), 32);

    const auto lines = WaitForOutput(m_out);
    ASSERT_EQ(lines.size(), 2u) << "working folder and process id, no arguments";
    // The temporary folder may lie behind a symbolic link; canonical resolves it so that the
    // comparison is with the real path.
    EXPECT_EQ(fs::path(lines[0]), fs::canonical(m_work));
    // The script renames its output before it exits, so it may still be running here and the check
    // has to wait.
    EXPECT_TRUE(WaitUntilReaped(std::stoi(lines[1]))) << "the finished viewer was left a zombie";
}

TEST_F(ShellTest, ParametersBecomeArgumentsWithoutAnyShell) {
    WriteProgram(m_programs / "gmlview", kViewerScript);
    // Five arguments are expected: quotes group "two words", and the last, empty pair still counts
    // as an argument. A shell would have expanded $HOME, cut the line at the semicolon and run id.
    EXPECT_GT(Started(0, nullptr, "gmlview", "one \"two words\" $HOME;echo `id` \"\"", nullptr, 1), 32);
    const auto lines = WaitForOutput(m_out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 2, lines.end()),
                testing::ElementsAre("one", "two words", "$HOME;echo", "`id`", ""));
}

TEST_F(ShellTest, ProgramFolderComesBeforePath) {
    const fs::path onPath = fs::path(m_state.path()) / "bin";
    fs::create_directory(onPath);
    WriteProgram(onPath / "gmlview", "#!/bin/sh\necho path > \"$QV_TEST_OUT\"\n");
    const std::string path = onPath.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    ::setenv("PATH", path.c_str(), 1);

    // Only on PATH: found there.
    EXPECT_GT(Started(0, "open", "gmlview.exe", nullptr, nullptr, 1), 32);
    EXPECT_THAT(WaitForOutput(m_out), testing::ElementsAre("path"));
    // Without this, the next wait would find the first run's file at once and read "path" again.
    fs::remove(m_out);

    // Also beside the program: that one wins.
    WriteProgram(m_programs / "gmlview", "#!/bin/sh\necho beside > \"$QV_TEST_OUT\"\n");
    EXPECT_GT(Started(0, "open", "gmlview.exe", nullptr, nullptr, 1), 32);
    EXPECT_THAT(WaitForOutput(m_out), testing::ElementsAre("beside"));
}

TEST_F(ShellTest, FailuresAreSmallValues) {
    WriteProgram(m_programs / "notexec", kViewerScript, false);
    // A runnable viewer must exist, so that the rows with a missing folder or another verb can
    // fail for that reason alone.
    WriteProgram(m_programs / "gmlview", kViewerScript);
    const struct {
        const char* what;
        const char* verb;
        const char* file;
        const char* folder;
        std::intptr_t result;
    } cases[] = {
        {"missing program", "open", "no-such-viewer-qv.exe", nullptr, SE_ERR_FNF},
        {"not executable", "open", "notexec", nullptr, SE_ERR_FNF},
        {"empty name", "open", ".exe", nullptr, SE_ERR_FNF},
        {"no name", "open", nullptr, nullptr, SE_ERR_FNF},
        {"missing folder", "open", "gmlview.exe", "no\\such\\folder", SE_ERR_PNF},
        {"other verb", "print", "gmlview.exe", nullptr, SE_ERR_NOASSOC},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Started(0, c.verb, c.file, nullptr, c.folder, 1), c.result) << c.what;
    EXPECT_FALSE(fs::exists(m_out)) << "nothing may have been started";
}

TEST(ShellParameters, SplitAtBlanksWithQuotesGrouping) {
    using qv::SplitShellParameters;
    using testing::ElementsAre;
    EXPECT_THAT(SplitShellParameters(""), ElementsAre());
    EXPECT_THAT(SplitShellParameters("   "), ElementsAre());
    EXPECT_THAT(SplitShellParameters("a  b\tc"), ElementsAre("a", "b", "c"));
    EXPECT_THAT(SplitShellParameters("\"C:\\Program Files\\x\" -v"),
                ElementsAre("C:\\Program Files\\x", "-v"));
    // Quotes inside a word neither start nor end an argument; they only keep the blank between
    // them from splitting it.
    EXPECT_THAT(SplitShellParameters("pre\"quoted part\"post"), ElementsAre("prequoted partpost"));
    EXPECT_THAT(SplitShellParameters("\"\" x"), ElementsAre("", "x"));
    // A quote left open runs to the end of the text.
    EXPECT_THAT(SplitShellParameters("\"unterminated arg"), ElementsAre("unterminated arg"));
}

} // namespace
