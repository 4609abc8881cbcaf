/*
 * Starts the qvsim program as a child process and collects its exit status and its output.
 * StartQvsim spawns it with both output streams sent to files; Wait takes the Started it returns,
 * reaps the child, reads the files back and removes them. The two Run functions chain these steps.
 * Several children can run at once, because each start takes a new number for its file names.
 */
#include "QvsimRun.h"

#include "platform/StateDir.h"
#include "tests/support/TempStateDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <sstream>

extern char** environ;

namespace qvsim::test {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::atomic<int> g_runs{0};

} // namespace

Started StartQvsim(const std::vector<std::string>& args, const std::string& outPath) {
    Started s;
    const std::string program = qv::test::ProgramDir() + "/qvsim";
    // Output goes to files beside the state folder, so no pipe can fill up.
    const std::string base = qv::StateDir() + "-qvsim" + std::to_string(g_runs++);
    // An empty outPath means a file of our own, which Wait reads and removes; a path given by the
    // caller is left in place.
    s.ownsOut = outPath.empty();
    s.outFile = s.ownsOut ? base + ".out" : outPath;
    s.errFile = base + ".err";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, s.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, s.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // When the spawn fails, pid stays -1 and Wait returns a default result with status -1.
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
    // A child ended by a signal leaves status at -1, but its output is still collected.
    if (::waitpid(started.pid, &status, 0) == started.pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.err = Slurp(started.errFile);
    if (started.ownsOut) {
        r.out = Slurp(started.outFile);
        std::remove(started.outFile.c_str());
    }
    std::remove(started.errFile.c_str());
    return r;
}

RunResult RunQvsim(const std::vector<std::string>& args) {
    return Wait(StartQvsim(args));
}

RunResult RunQvsimInto(const std::vector<std::string>& args, const std::string& outPath) {
    return Wait(StartQvsim(args, outPath));
}

} // namespace qvsim::test
