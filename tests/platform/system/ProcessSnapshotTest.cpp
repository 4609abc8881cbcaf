// The process snapshot over a fake process table, and over the machine's own (read only).
#include "platform/Handles.h"
#include "platform/Processes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Lists the processes a test put in and only notes the pids it is asked to end, so no real process
// is touched.
class FakeTable : public qv::ProcessTable {
public:
    std::vector<qv::ProcessInfo> processes;
    std::vector<DWORD> ended;
    bool List(std::vector<qv::ProcessInfo>& out) override {
        out = processes;
        return true;
    }
    bool Terminate(DWORD pid, UINT) override {
        ended.push_back(pid);
        return true;
    }
};

// Gives each entry as "pid name", such as "11 /usr/bin/true", in the order of the snapshot; empty
// if no snapshot could be taken.
std::vector<std::string> Walk() {
    std::vector<std::string> names;
    const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return names;
    PROCESSENTRY32 e{};
    // Must be set before Process32First, which refuses a record of another size.
    e.dwSize = sizeof e;
    for (BOOL more = Process32First(snap, &e); more; more = Process32Next(snap, &e))
        names.push_back(std::to_string(e.th32ProcessID) + " " + e.szExeFile);
    // The loop stops on an error as well as at the end; only this code tells that the walk was
    // complete. It is read before CloseHandle could change it.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(CloseHandle(snap));
    return names;
}

TEST(ProcessSnapshot, WalksAndEndsTheProcessesOfTheTable) {
    FakeTable table;
    table.processes = {{10, 1, "C:\\WINDOWS\\EXPLORER.EXE"}, {11, 1, "/usr/bin/true"}};
    qv::SetProcessTableForTest(&table);
    EXPECT_EQ(Walk(), (std::vector<std::string>{"10 C:\\WINDOWS\\EXPLORER.EXE", "11 /usr/bin/true"}));
    const HANDLE p = OpenProcess(PROCESS_ALL_ACCESS, FALSE, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(TerminateProcess(p, 1));
    EXPECT_TRUE(CloseHandle(p));
    EXPECT_FALSE(TerminateProcess(p, 1)) << "closed";
    // A single entry: the call on the closed handle never reached the table.
    EXPECT_EQ(table.ended, (std::vector<DWORD>{10}));
    // The platform was given a pointer to a local object, so it is taken back before that goes;
    // the next test needs the real table too.
    qv::SetProcessTableForTest(nullptr);
}

TEST(ProcessSnapshot, TheMachinesTableHoldsThisProcess) {
    // The space ends the number, so that pid 12 does not match an entry of pid 123.
    const std::string self = std::to_string(::getpid()) + " ";
    bool found = false;
    for (const std::string& entry : Walk())
        found =
            found || (entry.rfind(self, 0) == 0 && entry.find("platform_system_tests") != std::string::npos);
    EXPECT_TRUE(found);
    PROCESSENTRY32 e{};
    e.dwSize = 4; // the wrong size
    const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    EXPECT_FALSE(Process32First(snap, &e));
    CloseHandle(snap);
}

} // namespace
