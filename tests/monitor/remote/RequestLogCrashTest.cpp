// REQUEST.LOG survives a writer killed at any moment: a child process prepends lines as fast as it
// can and is killed after a random time, again and again; every time the log must be whole, the
// old one or a newer one, never torn, empty or lost.
#include "monitor/remote/RequestLog.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Line n of the test: "... request:<n>" stands for the nth request.
std::string LineFor(int n) {
    return "2005/04/01  09:30  from:10.0.0.1  request:" + std::to_string(n);
}

// The numbers of the log's lines; -1 for a line that is not one of ours.
std::vector<int> Numbers(const std::string& path) {
    std::vector<int> numbers;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.rfind("request:");
        numbers.push_back(at == std::string::npos || line.rfind(LineFor(0).substr(0, at), 0) != 0
                              ? -1
                              : std::stoi(line.substr(at + 8)));
    }
    return numbers;
}

TEST(RequestLogCrash, LogIsAlwaysTheOldOrTheNewOne) {
    qv::test::TempStateDir folder;
    const std::string log = folder.file("REQUEST.LOG");
    for (int n = 1; n <= 100; ++n)
        ASSERT_TRUE(qv::remote::PrependRequestLogLine(log, LineFor(n)));

    std::mt19937 random(20050401);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int newest = 100;
    int killedMidWrite = 0;
    constexpr int kRuns = 300;
    for (int run = 0; run < kRuns; ++run) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(started[0]);
            [[maybe_unused]] const ssize_t told = ::write(started[1], "!", 1);
            for (int n = newest + 1;; ++n)
                qv::remote::PrependRequestLogLine(log, LineFor(n));
        }
        // The delay counts from the child's first write on, however slow its start was.
        ::close(started[1]);
        char byte = 0;
        ASSERT_EQ(::read(started[0], &byte, 1), 1);
        ::close(started[0]);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const std::vector<int> numbers = Numbers(log);
        ASSERT_EQ(numbers.size(), 100u) << "run " << run;
        ASSERT_GE(numbers[0], newest) << "run " << run << ": an older log came back";
        for (std::size_t i = 0; i < numbers.size(); ++i)
            ASSERT_EQ(numbers[i], numbers[0] - static_cast<int>(i)) << "run " << run << ", line " << i;
        killedMidWrite += numbers[0] > newest ? 0 : 1;
        newest = numbers[0];
    }
    EXPECT_GT(newest, 100 + kRuns / 10) << "the writer hardly ever got to write";
    RecordProperty("requests_written", newest - 100);
    RecordProperty("runs_without_a_finished_write", killedMidWrite);
}

} // namespace
