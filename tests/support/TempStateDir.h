#pragma once
// Gives each test a fresh, empty state folder (QV_STATE_DIR) and removes it afterwards, so tests
// never share settings, event log or board and can run in parallel.
#include <gtest/gtest.h>

#include <string>

namespace qv::test {

class TempStateDir {
public:
    TempStateDir();
    ~TempStateDir();
    TempStateDir(const TempStateDir&) = delete;
    TempStateDir& operator=(const TempStateDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Fixture form: every test of a derived suite runs in its own state folder.
class StateDirTest : public ::testing::Test {
protected:
    TempStateDir m_state;
};

// Folder holding the built programs (qvwatch, qvsim, qvreg ...), for tests that run them.
std::string ProgramDir();

} // namespace qv::test
