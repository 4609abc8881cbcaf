#pragma once
// A program of the build started by a test: its own environment additions, standard error into a
// file, bounded waits. The destructor ends a child still running (this child only, by its id).
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace qv::test {

class ChildProcess {
public:
    // argv[0] is a program in ProgramDir(); env entries are "NAME=value" added to this process's.
    ChildProcess(std::vector<std::string> argv, std::vector<std::string> env, std::string stderrPath);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Running();
    void Signal(int signo);
    // The exit status once it ended within timeoutMs (-1 for an end by a signal); none otherwise.
    std::optional<int> Wait(int timeoutMs);

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

std::string ReadFile(const std::string& path);

} // namespace qv::test
