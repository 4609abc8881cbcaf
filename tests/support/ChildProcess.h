#pragma once
// The one way the tests start another program: no shell, its standard streams from and into files
// (so no pipe can fill up), its own environment additions, bounded waits. The destructor ends a
// child still running (this child only, by its id).
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

struct ChildOptions {
    std::vector<std::string> env;        // "NAME=value", added to this process's environment
    std::string stdinPath = "/dev/null"; // the files of the three standard streams
    std::string stdoutPath = "/dev/null";
    std::string stderrPath = "/dev/null";
};

class ChildProcess {
public:
    // argv[0] is a path, or a program of the build (in ProgramDir()) when it has no slash.
    ChildProcess(std::vector<std::string> argv, ChildOptions options);
    // A program of the build, offscreen, with environment additions, standard error into a file.
    ChildProcess(std::vector<std::string> argv, std::vector<std::string> env, std::string stderrPath);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    bool Running();
    void Signal(int signo);
    // The exit status once it ended within timeoutMs (-1 for an end by a signal); none otherwise.
    std::optional<int> Wait(int timeoutMs);
    // The signal that ended it; 0 when none did (or it has not ended).
    int EndSignal() const { return m_signal; }
    // Its own user and system time, once it ended.
    double CpuSeconds() const { return m_cpuSeconds; }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    int m_signal = 0;
    double m_cpuSeconds = 0;
};

struct RunResult {
    int status = -1; // the exit status; -1 when it did not start, ended by a signal or ran too long
    std::string out;
    std::string err;
    double cpuSeconds = 0; // the program's own user and system time
};

// Runs the program to its end, input on its standard input, and gives what it wrote. One that has
// not ended after timeout is ended (status -1).
RunResult RunProgram(const std::vector<std::string>& argv, const std::string& input = "",
                     std::vector<std::string> env = {},
                     std::chrono::milliseconds timeout = std::chrono::seconds(60));

std::string ReadFile(const std::string& path);

} // namespace qv::test
