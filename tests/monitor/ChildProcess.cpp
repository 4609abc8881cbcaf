/*
 * Starts one program for a test and follows it by its process id. The constructor spawns it with
 * its output redirected and leaves m_pid at -1 if that fails. Running is the one place that calls
 * waitpid. It collects the exit once and stores it in m_status, and Signal, Wait and the
 * destructor all go through it.
 */
#include "ChildProcess.h"

#include "tests/support/TempStateDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qv::test {

ChildProcess::ChildProcess(std::vector<std::string> argv, std::vector<std::string> env,
                           std::string stderrPath) {
    argv[0] = ProgramDir() + "/" + argv[0];
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    environment.insert(environment.end(), env.begin(), env.end());
    // posix_spawn takes arrays of char pointers ended by a null. These point into the strings of
    // argv and environment, so neither vector may change from here until the spawn.
    std::vector<char*> args, envp;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (!Running())
        return;
    Signal(SIGTERM);
    if (!Wait(5000)) {
        Signal(SIGKILL);
        Wait(5000);
    }
}

bool ChildProcess::Running() {
    if (m_pid <= 0 || m_status)
        return false;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == 0)
        return true;
    // An end by a signal and a failed waitpid both become -1. Once m_status is set, waitpid is not
    // called again for this id.
    m_status = r == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

void ChildProcess::Signal(int signo) {
    // A child already collected is not signalled, since the system may have given its id to
    // another process.
    if (Running())
        ::kill(m_pid, signo);
}

std::optional<int> ChildProcess::Wait(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // One more look, for a child that ended during the last sleep before the deadline.
    Running();
    return m_status;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace qv::test
