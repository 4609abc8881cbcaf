#pragma once
// Runs checks in a child process that cannot write a read-only store. As root (who writes
// everywhere) the child drops to the unprivileged user 65534 first. The child reports the checks
// that failed through a pipe; a crash of the child is a failure too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qv::test {

using Failures = std::vector<std::string>;

inline void Check(Failures& failures, bool ok, const std::string& what) {
    if (!ok)
        failures.push_back(what);
}

inline void CheckEq(Failures& failures, long actual, long expected, const std::string& what) {
    if (actual != expected)
        failures.push_back(what + ": got " + std::to_string(actual) + ", expected " +
                           std::to_string(expected));
}

inline void RunUnprivileged(const std::function<void(Failures&)>& body) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        Failures failures;
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            failures.push_back("cannot drop privileges");
        else
            body(failures);
        std::string report;
        for (const std::string& failure : failures)
            report += failure + "\n";
        if (!report.empty() && ::write(fds[1], report.data(), report.size()) < 0)
            ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char chunk[512];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child ended abnormally (status " << status << ")";
    EXPECT_EQ(report, "") << "failed in the child:\n" << report;
}

} // namespace qv::test
