// What every tool owes a script around it: an output it could not write and a state folder it
// may not use are errors (exit 1 with a message), never a quiet success.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempStateDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using testing::HasSubstr;

struct ToolRun {
    // Stays -1 if the program could not be started.
    int status = -1;
    std::string err;
};

// Runs a program of the build with its standard output going to outPath.
ToolRun RunWithOutput(const std::vector<std::string>& command, const std::string& outPath,
                      const std::string& errPath) {
    ToolRun run;
    {
        qv::test::ChildProcess child(command, qv::test::ChildOptions{{}, "/dev/null", outPath, errPath});
        run.status = child.Wait(60000).value_or(-1);
    }
    run.err = qv::test::ReadFile(errPath);
    return run;
}

class ToolEnvironment : public qv::test::StateDirTest {
protected:
    ToolRun RunTool(const std::vector<std::string>& command, const std::string& outPath = "/dev/null") {
        return RunWithOutput(command, outPath, m_errors.file("err.txt"));
    }
    // Being a member of the derived class, it is destroyed before m_state, so the two put
    // QV_STATE_DIR back in the reverse order of setting it.
    qv::test::TempStateDir m_errors; // outside the state folder, which some cases spoil
};

TEST_F(ToolEnvironment, AnOutputThatCannotBeWrittenIsAnError) {
    // Fills the registry first, so that export and query have something to print and fail only
    // because of the output.
    ASSERT_EQ(RunTool({"qvreg", "defaults"}).status, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"qvreg", "--help"},  {"qvreg", "export"},    {"qvreg", "query", "HKLM\\SOFTWARE\\QV3820\\VOLT"},
        {"qvevents"},         {"qvevents", "--help"}, {"qvshot", "--list"},
        {"qvshot", "--help"}, {"qvremote", "--help"},
    };
    for (const auto& command : commands) {
        // /dev/full opens normally but refuses each write as if the disk were full. Short output
        // may sit in a buffer until the end, so a tool passes only if it also checks the final
        // flush.
        const ToolRun run = RunTool(command, "/dev/full");
        EXPECT_EQ(run.status, 1) << command[0] << " " << command.back();
        EXPECT_THAT(run.err, HasSubstr("cannot write")) << command[0] << " " << command.back();
    }
}

TEST_F(ToolEnvironment, HelpNeedsNoDisplay) {
    // The value is copied into a string, because the pointer from getenv may not outlive the
    // unsetenv below. The variable has to go, as the child would inherit an offscreen setting and
    // never notice the lack of a display.
    const std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    for (const char* tool : {"qvreg", "qvevents", "qvsim", "qvshot", "qvconfig"}) {
        // The same file serves every tool; it is emptied when the next run opens it.
        const std::string out = m_errors.file("help.txt");
        const ToolRun run = RunTool({tool, "--help"}, out);
        EXPECT_EQ(run.status, 0) << tool << ": " << run.err;
        std::ifstream in(out);
        const std::string help((std::istreambuf_iterator<char>(in)), {});
        // Leaves out the first letter, so both "Usage:" and "usage:" match.
        EXPECT_THAT(help, HasSubstr("sage:")) << tool;
    }
    // The settings program is nothing but its sheet: without a display it says so and ends,
    // rather than waiting offscreen where nobody can answer it.
    const ToolRun config = RunTool({"qvconfig"});
    EXPECT_EQ(config.status, 1) << config.err;
    EXPECT_THAT(config.err, HasSubstr("needs a display"));
    if (!platform.empty())
        ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

TEST_F(ToolEnvironment, AStateFolderThatCannotBeUsedIsAnError) {
    const std::string file = m_errors.file("a-file");
    std::ofstream(file) << "not a folder";
    const std::string loop = m_errors.file("loop");
    // The link points to itself, so following it never arrives anywhere and the system gives up
    // with ELOOP.
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    const std::string open = m_errors.file("open");
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    // A separate chmod is needed because the umask would take bits away from the mode given to
    // mkdir. Only with 0777 in force can other users write to the folder.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    struct Case {
        std::string folder;
        const char* says;
    } cases[] = {
        {file, "is a file, not a folder"},
        {loop, "loop of symbolic links"},
        {file + "/below", "lies below a file"},
        {open, "can be written by other users"},
    };
    // qvsim says 2 for a board it cannot open, its status for that; the others 1.
    const struct {
        std::vector<std::string> command;
        int status;
    } commands[] = {{{"qvreg", "export"}, 1},
                    {{"qvreg", "query", "HKLM\\SOFTWARE\\QV3820\\VOLT", "Flag"}, 1},
                    {{"qvevents"}, 1},
                    {{"qvsim", "show"}, 2}};
    // Every folder is tried with every command, 4 times 4 runs. The message depends on the folder
    // and the exit status on the command.
    for (const Case& c : cases) {
        ::setenv("QV_STATE_DIR", c.folder.c_str(), 1);
        for (const auto& command : commands) {
            const ToolRun run = RunTool(command.command);
            EXPECT_EQ(run.status, command.status) << command.command[0] << " in " << c.folder;
            EXPECT_THAT(run.err, HasSubstr(c.says)) << command.command[0];
        }
    }
    ::setenv("QV_STATE_DIR", m_state.path().c_str(), 1);
    // The exit status alone would not reveal a tool that created its store first and refused the
    // folder afterwards.
    EXPECT_FALSE(std::filesystem::exists(open + "/registry.db")) << "nothing was made in the open folder";
}

} // namespace
