// Version, module path, socket start-up and Sleep: the small calls whose environment switches
// let tests take the paths of other systems.
#include "platform/ModulePath.h"
#include "platform/Sleep.h"
#include "platform/Sockets.h"
#include "platform/Version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Sets the variable, or removes it when value is null, after keeping what was there. An object
    // declared in a loop body therefore lasts one row, and the next row starts from the
    // environment as it was before the test.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied into a string before setenv or unsetenv runs, because the
        // pointer getenv returns may not survive the change.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty m_old means the variable was not set before, so it is removed again rather than
        // set to an empty text.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// The text is read as platform, major and minor: "1.4.10" gives VER_PLATFORM_WIN32_WINDOWS, 4 and
// 10. Unset and empty both give NT 5.1. Two or four parts, a letter, an empty part, a leading
// space or a number too large for a DWORD make the call fail instead of falling back to the
// default.
TEST(Version, DefaultAndChosenVersions) {
    struct Case {
        const char* env;
        BOOL ok;
        DWORD platform, major, minor;
    } cases[] = {
        {nullptr, TRUE, VER_PLATFORM_WIN32_NT, 5, 1},
        {"", TRUE, VER_PLATFORM_WIN32_NT, 5, 1},
        {"1.4.10", TRUE, VER_PLATFORM_WIN32_WINDOWS, 4, 10},
        {"2.4.0", TRUE, VER_PLATFORM_WIN32_NT, 4, 0},
        {"2.5.0", TRUE, VER_PLATFORM_WIN32_NT, 5, 0},
        {"2.4", FALSE, 0, 0, 0},
        {"2.4.0.1", FALSE, 0, 0, 0},
        {"x.4.0", FALSE, 0, 0, 0},
        {"2..0", FALSE, 0, 0, 0},
        {" 2.4.0", FALSE, 0, 0, 0},
        {"2.99999999999.0", FALSE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ScopedEnv env("QV_OSVERSION", c.env);
        OSVERSIONINFO info{};
        info.dwOSVersionInfoSize = sizeof info;
        const char* shown = c.env ? c.env : "(unset)";
        ASSERT_EQ(GetVersionEx(&info), c.ok) << shown;
        if (!c.ok)
            continue;
        EXPECT_EQ(info.dwPlatformId, c.platform) << shown;
        EXPECT_EQ(info.dwMajorVersion, c.major) << shown;
        EXPECT_EQ(info.dwMinorVersion, c.minor) << shown;
    }
}

TEST(Version, TheRecordMustGiveItsSize) {
    ScopedEnv env("QV_OSVERSION", nullptr);
    // The braces zero the record, so its size field is 0 and the call must refuse it.
    OSVERSIONINFO info{};
    EXPECT_FALSE(GetVersionEx(&info));
    EXPECT_FALSE(GetVersionEx(nullptr));
}

std::string OwnPath() {
    char exe[PATH_MAX];
    // readlink writes no ending zero, so the string is built from the count it returns.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe);
    return std::string(exe, static_cast<size_t>(n));
}

TEST(ModulePath, TheRunningProgramAndItsReplacedFolder) {
    const std::string own = OwnPath();
    // The program's own file name is kept when its folder is replaced, and slashes at the end of
    // the folder are dropped before one is put in between.
    const std::string name = own.substr(own.rfind('/') + 1);
    struct Case {
        const char* programDir;
        std::string expected;
    } cases[] = {
        {nullptr, own},
        {"", own},
        {"/opt/qv3820", "/opt/qv3820/" + name},
        {"/opt/qv3820//", "/opt/qv3820/" + name},
    };
    for (const Case& c : cases) {
        ScopedEnv env("QV_PROGRAM_DIR", c.programDir);
        char path[PATH_MAX];
        const DWORD length = GetModuleFileName(nullptr, path, sizeof path);
        EXPECT_EQ(std::string(path), c.expected);
        EXPECT_EQ(length, c.expected.size());
    }
}

// The log files' folder: what QV_PROGRAM_DIR says, else the data folder this build fixed, never the
// folder the program was installed to.
TEST(ModulePath, TheDataFolderIsTheReplacedFolderOrTheOneFixedAtBuildTime) {
    // Slashes at the end are dropped here too, but "/" alone must stay "/" and not become empty.
    struct Case {
        const char* programDir;
        std::string expected;
    } cases[] = {
        {nullptr, QV_DATA_DIR},       {"", QV_DATA_DIR}, {"/srv/logs", "/srv/logs"},
        {"/srv/logs//", "/srv/logs"}, {"/", "/"},
    };
    for (const Case& c : cases) {
        ScopedEnv env("QV_PROGRAM_DIR", c.programDir);
        EXPECT_EQ(qv::ProgramDataFolder(), c.expected) << (c.programDir ? c.programDir : "(unset)");
    }
}

TEST(ModulePath, APathThatDoesNotFitIsCut) {
    ScopedEnv env("QV_PROGRAM_DIR", "/opt/qv3820");
    char path[8];
    // Filling the buffer first shows that the ending zero comes from the call.
    std::memset(path, 'x', sizeof path);
    // Eight bytes hold the seven characters of "/opt/qv" and the zero. A cut path returns the
    // buffer's size, while one that fits returns its length without the zero, which is smaller.
    EXPECT_EQ(GetModuleFileName(nullptr, path, sizeof path), sizeof path);
    EXPECT_STREQ(path, "/opt/qv");
    EXPECT_EQ(GetModuleFileName(nullptr, path, 0), 0u);
}

TEST(Sockets, StartUpOffersUpToVersionTwoTwo) {
    // MAKEWORD takes the major version first. A request above 2.2, such as 2.9 or 3.0, is answered
    // with 2.2, a lower one with itself, and 0.9 is refused.
    struct Case {
        WORD requested;
        int result;
        WORD version;
    } cases[] = {
        {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},     {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
        {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},     {MAKEWORD(2, 9), 0, MAKEWORD(2, 2)},
        {MAKEWORD(0, 9), WSAVERNOTSUPPORTED, 0},
    };
    for (const Case& c : cases) {
        WSADATA data{};
        EXPECT_EQ(WSAStartup(c.requested, &data), c.result) << std::hex << c.requested;
        if (c.result != 0)
            continue;
        EXPECT_EQ(data.wVersion, c.version) << std::hex << c.requested;
        EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
        // Each successful start-up is paired with a clean-up, and the refused one adds nothing to
        // undo, so the extra clean-up after the loop must fail.
        EXPECT_EQ(WSACleanup(), 0);
    }
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR) << "no start-up left to clean up";
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), nullptr), WSAEFAULT);
}

TEST(Sockets, StartUpFailsWhenAskedTo) {
    qv::FailWsaStartupForTest(true);
    WSADATA data{};
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), WSASYSNOTREADY);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    // The switch stays on until it is turned off, and would otherwise make later start-ups in this
    // process fail.
    qv::FailWsaStartupForTest(false);
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    EXPECT_EQ(WSACleanup(), 0);
}

TEST(Sleep, SleepsAtLeastTheTimeAsked) {
    const auto start = std::chrono::steady_clock::now();
    Sleep(30);
    // Only the lower bound is checked, since a busy machine may wake the thread later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    Sleep(0);
}

} // namespace
