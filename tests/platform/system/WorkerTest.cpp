// The worker: jobs in order and none left unwoken, a caller's bounded wait, a late result told
// once, the thread joined when the worker goes (queued jobs run, a waiting job stops waiting), a
// worker near its poster on the poster's CPU.
#include "platform/Worker.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;

namespace {

// Holds the jobs that wait on it until the test opens it.
class Gate {
public:
    void Open() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

TEST(Worker, JobsRunInTheOrderGiven) {
    std::vector<int> order;
    {
        qv::Worker worker;
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(worker.Post([&order, i] { order.push_back(i); }));
    }
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
}

// Each job posted as the thread goes to sleep, sleeps, or wakes (the pauses between them vary
// across those moments) runs without another post to wake it.
TEST(Worker, AJobPostedWhateverTheThreadDoesRunsWithoutAnotherPost) {
    qv::Worker worker;
    std::atomic<int> ran{0};
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(worker.Post([&ran] { ++ran; }));
        ASSERT_TRUE(worker.WaitIdle(5s)) << "job " << i << " did not run";
        ASSERT_EQ(ran.load(), i + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(i % 30 * 7));
    }
}

// A worker near its poster runs each job on the CPU the poster was on, after the poster moves too.
TEST(Worker, AWorkerNearItsPosterFollowsThePostersCpu) {
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    if (cpus.size() < 2)
        GTEST_SKIP() << "one CPU only";
    auto pinTo = [](int cpu) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        return ::sched_setaffinity(0, sizeof one, &one) == 0;
    };
    {
        qv::Worker worker(qv::Worker::Placement::NearPoster);
        for (int cpu : {cpus[0], cpus[1], cpus[0]}) {
            ASSERT_TRUE(pinTo(cpu));
            std::atomic<int> ranOn{-1};
            ASSERT_TRUE(worker.Post([&ranOn] { ranOn = ::sched_getcpu(); }));
            ASSERT_TRUE(worker.WaitIdle(5s));
            EXPECT_EQ(ranOn.load(), cpu);
        }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

TEST(Worker, AResultWithinTheWaitComesBackAndIsNotToldAgain) {
    qv::Worker worker;
    std::atomic<int> told{0};
    const auto result = worker.Call<int>([] { return 42; }, 10s, [&](int) { ++told; });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 42);
    ASSERT_TRUE(worker.WaitIdle(10s));
    EXPECT_EQ(told, 0);
}

TEST(Worker, AJobPastTheWaitIsLeftAndItsLateResultIsToldOnce) {
    Gate gate;
    std::mutex mutex;
    std::vector<int> late;
    {
        qv::Worker worker;
        const auto result = worker.Call<int>(
            [&] {
                gate.Wait();
                return 7;
            },
            20ms,
            [&](int value) {
                const std::lock_guard lock(mutex);
                late.push_back(value);
            });
        EXPECT_FALSE(result.has_value()); // the caller went on while the job was held
        EXPECT_EQ(worker.Waiting(), 0u);  // the job is running, not waiting
        gate.Open();
        ASSERT_TRUE(worker.WaitIdle(10s));
        // A later call is answered by its own job, not by the late one.
        EXPECT_EQ(worker.Call<int>([] { return 8; }, 10s).value_or(0), 8);
    }
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0], 7);
}

TEST(Worker, GoingItRunsTheQueuedJobsAndJoinsTheThread) {
    Gate gate;
    std::atomic<int> ran{0};
    auto held = std::make_shared<int>(0);
    {
        qv::Worker worker;
        std::atomic<bool> started{false};
        ASSERT_TRUE(worker.Post([&] {
            started = true;
            gate.Wait();
        }));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(worker.Post([&ran, held] { ++ran; }));
        while (!started)
            std::this_thread::yield();
        EXPECT_EQ(worker.Waiting(), 3u);
        gate.Open();
    }
    // Every job ended, and released what it held, before the worker was gone.
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(held.use_count(), 1);
}

TEST(Worker, AJobThatWaitsStopsWaitingWhenTheWorkerGoes) {
    std::atomic<bool> stopped{false};
    {
        qv::Worker worker;
        ASSERT_TRUE(worker.Post([&] {
            while (worker.SleepUnlessStopping(1h)) {
            }
            stopped = worker.Stopping();
        }));
        worker.WaitIdle(20ms); // the job is under way
    }
    EXPECT_TRUE(stopped);
}

TEST(Worker, WaitForChildGivesTheStatusOrEndsWhenTheWorkerGoes) {
    const auto spawn = [](const char* seconds) {
        pid_t pid = 0;
        char sleep[] = "sleep";
        std::vector<char*> argv{sleep, const_cast<char*>(seconds), nullptr};
        EXPECT_EQ(::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    };
    {
        qv::Worker worker;
        const pid_t quick = spawn("0");
        const auto status = worker.Call<int>(
            [&] {
                int s = -1;
                return qv::WaitForChild(worker, quick, &s) ? s : -1;
            },
            10s);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }
    const pid_t slow = spawn("30");
    std::atomic<bool> waited{true};
    {
        qv::Worker worker;
        ASSERT_TRUE(worker.Post([&] {
            int s = 0;
            waited = qv::WaitForChild(worker, slow, &s);
        }));
        worker.WaitIdle(20ms);
    }
    EXPECT_FALSE(waited);
    ::kill(slow, SIGKILL);
    ::waitpid(slow, nullptr, 0);
}

} // namespace
