/*
 * Starts programs for tests, follows them until they end and collects their exit status, signal,
 * CPU time and output. A ChildProcess is spawned by its constructor; Running() polls it and
 * records the result once, and Signal(), Wait() and the destructor all go through Running().
 * RunProgram builds on this for a complete run, with input and output passed through temporary
 * files that it reads back and removes.
 */
#include "tests/support/ChildProcess.h"

#include "platform/StateDir.h"
#include "tests/support/TempStateDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace qv::test {
namespace {

// Counts runs across the whole process so that each gets file names of its own; atomic, so runs on
// several threads do not share a number.
std::atomic<int> g_runs{0};

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The platform entry goes in front and, as the first of a name is the one read, also wins over a
// QT_QPA_PLATFORM given by the caller.
ChildOptions WithOffscreen(std::vector<std::string> env, std::string stderrPath) {
    env.insert(env.begin(), "QT_QPA_PLATFORM=offscreen");
    return ChildOptions{std::move(env), "/dev/null", "/dev/null", std::move(stderrPath)};
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, ChildOptions options) {
    if (argv.empty())
        return;
    // posix_spawn does not search PATH, so a bare name is taken from the folder of the test
    // program. A name containing a slash is used as it is.
    if (argv[0].find('/') == std::string::npos)
        argv[0] = ProgramDir() + "/" + argv[0];
    // An addition replaces the variable of that name (the first of a name is the one read).
    const auto named = [](const std::string& entry, const std::string& other) {
        // The comparison includes the equals sign, so an added PATH=/x replaces PATH but not
        // PATHEXT. Entries have the form NAME=value.
        const std::size_t eq = entry.find('=');
        return other.compare(0, eq + 1, entry, 0, eq + 1) == 0;
    };
    std::vector<std::string> environment = options.env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (std::none_of(options.env.begin(), options.env.end(),
                         [&](const auto& a) { return named(a, entry); }))
            environment.push_back(entry);
    }
    // These arrays point into the strings of argv and environment, which must not change before
    // the spawn. Both end with a null pointer, as posix_spawn requires.
    std::vector<char*> args, envp;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.stdinPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns an error number and does not set a status. With m_pid at -1, Running()
    // gives false and Wait() returns without a value.
    if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::ChildProcess(std::vector<std::string> argv, std::vector<std::string> env,
                           std::string stderrPath)
    : ChildProcess(std::move(argv), WithOffscreen(std::move(env), std::move(stderrPath))) {}

ChildProcess::~ChildProcess() {
    if (!Running())
        return;
    Signal(SIGTERM);
    if (!Wait(5000)) {
        // SIGTERM gives the program five seconds to end by itself. The Wait after SIGKILL also
        // collects the ended process, which would otherwise remain as a zombie.
        Signal(SIGKILL);
        Wait(5000);
    }
}

bool ChildProcess::Running() {
    // Once the status is recorded the process has been collected and its number may belong to
    // another, so it is not waited for again.
    if (m_pid <= 0 || m_status)
        return false;
    int status = 0;
    struct rusage usage {};
    // WNOHANG makes this a poll: 0 means the child still runs. wait4 reports the usage of this one
    // child, not the sum over all children.
    const pid_t r = ::wait4(m_pid, &status, WNOHANG, &usage);
    if (r == 0)
        return true;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    m_cpuSeconds = r == m_pid ? seconds(usage.ru_utime) + seconds(usage.ru_stime) : 0;
    // An exit code of 3 gives status 3 and signal 0; an end by SIGKILL gives status -1 and signal
    // 9. A failed wait gives -1 and 0.
    m_status = r == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_signal = r == m_pid && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return false;
}

void ChildProcess::Signal(int signo) {
    // As long as Running() has not collected the child, its number cannot be reused, so the signal
    // reaches no other process.
    if (Running())
        ::kill(m_pid, signo);
}

std::optional<int> ChildProcess::Wait(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Looks once more, for a child that ended during the last sleep. If it still runs, m_status is
    // empty, which is how callers recognise a timeout.
    Running();
    return m_status;
}

RunResult RunProgram(const std::vector<std::string>& argv, const std::string& input,
                     std::vector<std::string> env, std::chrono::milliseconds timeout) {
    // The streams' files lie beside the state folder, so a test's own files stay as they are.
    const std::string base = qv::StateDir() + "-run" + std::to_string(g_runs++);
    ChildOptions options{std::move(env), base + ".in", base + ".out", base + ".err"};
    WriteFile(options.stdinPath, input);
    RunResult result;
    {
        ChildProcess child(argv, options);
        const std::optional<int> status = child.Wait(static_cast<int>(timeout.count()));
        // A timeout becomes -1, the same status as an end by signal.
        result.status = status.value_or(-1);
        result.cpuSeconds = child.CpuSeconds();
    } // one still running is ended here
    // Read only after the block, when the child has been waited for or killed, so its output is no
    // longer growing.
    result.out = ReadFile(options.stdoutPath);
    result.err = ReadFile(options.stderrPath);
    for (const std::string* path : {&options.stdinPath, &options.stdoutPath, &options.stderrPath})
        std::remove(path->c_str());
    return result;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace qv::test
