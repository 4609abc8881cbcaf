// Named mutexes: a name exists exactly while some handle to it is open, in this process or
// another; the lock goes with the process and is not inherited by programs it starts.
#include "platform/NamedMutex.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. Holder passes it to posix_spawn, so the helper
// runs with this process's environment.
extern char** environ;

namespace {

class NamedMutex : public qv::test::StateDirTest {};

// Opens the name and closes it at once, since the probe's own handle would otherwise keep the name
// in existence.
bool Exists(const char* name) {
    HANDLE h = OpenMutex(MUTEX_ALL_ACCESS, FALSE, name);
    if (!h)
        return false;
    qv::CloseMutexHandle(h);
    return true;
}

// The helper program holding a mutex; ends when its standard input is closed.
class Holder {
public:
    // Starts the helper with pipes as its standard input and output and returns only after it said
    // "ready", so the mutex exists once the constructor is done.
    explicit Holder(const char* name) {
        int in[2], out[2];
        EXPECT_EQ(::pipe(in), 0);
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The child must not keep the write end of its own input: it would then never see the end
        // of input, and Stop would wait for ever.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = qv::test::ProgramDir() + "/qvtest_mutex_holder";
        char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>(name), nullptr};
        EXPECT_EQ(posix_spawn(&m_pid, program.c_str(), &actions, nullptr, args, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_stdin = in[1];
        // Five characters and a zero that ends the string for the comparison.
        char ready[6] = {};
        // Blocks until the helper has created its mutex. This process closed its copy of the write
        // end, so a helper that exits early gives an end of file here and not a hang.
        EXPECT_EQ(::read(out[0], ready, 5), 5);
        EXPECT_STREQ(ready, "ready");
        ::close(out[0]);
    }
    ~Holder() { Stop(); }
    // Closing the pipe ends the helper's read loop, and it returns from main. Can be called again,
    // as the destructor does: the descriptor is then -1 and the pid 0.
    void Stop() {
        if (m_stdin >= 0)
            ::close(m_stdin);
        m_stdin = -1;
        Wait();
    }
    // Leaves the pipe open; the destructor closes it through Stop, whose Wait then finds no
    // process.
    void Kill() {
        ::kill(m_pid, SIGKILL);
        Wait();
    }

private:
    // Once waitpid returns, the process is gone and so are its locks, so a check right after it is
    // no race. The pid is cleared because waiting for 0 would mean any child of the process group.
    void Wait() {
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
    pid_t m_pid = 0;
    int m_stdin = -1;
};

TEST_F(NamedMutex, ANameExistsWhileAHandleIsOpen) {
    EXPECT_FALSE(Exists("ORVANE_MUTEX"));
    HANDLE created = CreateMutex(nullptr, FALSE, "ORVANE_MUTEX");
    ASSERT_NE(created, nullptr);
    HANDLE opened = OpenMutex(MUTEX_ALL_ACCESS, FALSE, "ORVANE_MUTEX");
    ASSERT_NE(opened, nullptr) << "another handle of this process counts";
    EXPECT_FALSE(Exists("ORVANE_PROPERTY_MUTEX")) << "names are separate";
    // Two handles are open here. Closing the creator's leaves the name to the opened one, and only
    // the second close removes it.
    EXPECT_TRUE(qv::CloseMutexHandle(created));
    EXPECT_TRUE(Exists("ORVANE_MUTEX")) << "the opened handle keeps it";
    EXPECT_TRUE(qv::CloseMutexHandle(opened));
    EXPECT_FALSE(Exists("ORVANE_MUTEX"));
    EXPECT_FALSE(qv::CloseMutexHandle(opened)) << "a closed handle";
}

TEST_F(NamedMutex, AnotherProcessHoldsItUntilItEnds) {
    {
        Holder holder("ORVANE_MUTEX");
        EXPECT_TRUE(Exists("ORVANE_MUTEX"));
        holder.Stop();
        EXPECT_FALSE(Exists("ORVANE_MUTEX"));
    }
    Holder killed("ORVANE_MUTEX");
    EXPECT_TRUE(Exists("ORVANE_MUTEX"));
    killed.Kill();
    EXPECT_FALSE(Exists("ORVANE_MUTEX")) << "a killed process leaves no mutex behind";
}

TEST_F(NamedMutex, ProgramsStartedMeanwhileDoNotInheritIt) {
    HANDLE mine = CreateMutex(nullptr, FALSE, "ORVANE_MUTEX");
    ASSERT_NE(mine, nullptr);
    // The helper is still alive when the handle is closed below. Had it inherited the descriptor
    // with the lock, the name would still exist.
    Holder other("SOMETHING_ELSE"); // started while this process holds ORVANE_MUTEX
    EXPECT_TRUE(qv::CloseMutexHandle(mine));
    EXPECT_FALSE(Exists("ORVANE_MUTEX"));
}

TEST_F(NamedMutex, OwnershipStaysWithTheCreatingThread) {
    HANDLE owned = CreateMutex(nullptr, TRUE, "A");
    ASSERT_NE(owned, nullptr);
    BOOL elsewhere = TRUE;
    // Joined at once, so elsewhere is set before it is checked. It starts as TRUE, so only a
    // refused release makes it FALSE.
    std::thread([&] { elsewhere = ReleaseMutex(owned); }).join();
    EXPECT_FALSE(elsewhere);
    EXPECT_TRUE(ReleaseMutex(owned));
    EXPECT_FALSE(ReleaseMutex(owned)) << "released once already";

    // The first handle is still open, so this call opens the existing mutex, and asking for
    // ownership gives none.
    HANDLE again = CreateMutex(nullptr, TRUE, "A");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(ReleaseMutex(again)) << "the name existed: initial ownership does not count";

    HANDLE notOwned = CreateMutex(nullptr, FALSE, "B");
    EXPECT_FALSE(ReleaseMutex(notOwned)) << "never owned, as the monitor's single-instance mutex";
    for (HANDLE h : {owned, again, notOwned})
        EXPECT_TRUE(qv::CloseMutexHandle(h));
    EXPECT_FALSE(ReleaseMutex(nullptr));
}

TEST_F(NamedMutex, LockFilesLieInTheStateFolder) {
    // Both kinds of slash become an underscore, so a name cannot lead out of the folder. For ".."
    // the first dot is replaced: "_." and ".mutex" give "_..mutex".
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"ORVANE_MUTEX", "ORVANE_MUTEX.mutex"},
        {"Global\\x/y", "Global_x_y.mutex"},
        {"..", "_..mutex"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv::MutexLockFileName(c.name), c.file);
        HANDLE h = CreateMutex(nullptr, FALSE, c.name);
        ASSERT_NE(h, nullptr) << c.name;
        // Looked for while the handle is open, when the lock file must be there.
        EXPECT_EQ(::access(m_state.file(c.file).c_str(), F_OK), 0) << c.name;
        qv::CloseMutexHandle(h);
    }
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, nullptr), nullptr);
}

} // namespace
