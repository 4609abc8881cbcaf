/*
 * Spawns a built program with its standard output and error opened onto files, then waits for it
 * and reads those files back into strings. StartTool returns a Started holding the process id and
 * both paths; Wait takes each Started once, since it reaps the process and removes the files it
 * collected. RunTool is the two calls in a row. A program that could not be spawned is carried as
 * pid -1, for which Wait gives the default result with status -1.
 */
#include "tests/tools/ToolRun.h"

#include "platform/StateDir.h"
#include "tests/support/TempStateDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <sstream>

extern char** environ;

namespace qv::test {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Numbers the starts within this process, so two runs of one tool get separate files.
std::atomic<int> g_runs{0};

} // namespace

Started StartTool(const std::string& tool, const std::vector<std::string>& args,
                  const std::string& stdoutPath) {
    Started s;
    const std::string program = qv::test::ProgramDir() + "/" + tool;
    // Output goes to files beside the state folder, so no pipe can fill up.
    const std::string base = qv::StateDir() + "-" + tool + std::to_string(g_runs++);
    s.keepOut = !stdoutPath.empty();
    s.outFile = s.keepOut ? stdoutPath : base + ".out";
    s.errFile = base + ".err";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, s.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, s.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        s.pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    return s;
}

RunResult Wait(const Started& started) {
    RunResult r;
    if (started.pid <= 0)
        return r;
    int status = 0;
    // A tool killed by a signal keeps status -1, but its output is still collected below.
    if (::waitpid(started.pid, &status, 0) == started.pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.out = started.keepOut ? std::string() : Slurp(started.outFile);
    r.err = Slurp(started.errFile);
    if (!started.keepOut)
        std::remove(started.outFile.c_str());
    std::remove(started.errFile.c_str());
    return r;
}

RunResult RunTool(const std::string& tool, const std::vector<std::string>& args) {
    return Wait(StartTool(tool, args));
}

} // namespace qv::test
