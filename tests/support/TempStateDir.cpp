#include "TempStateDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace qv::test {

TempStateDir::TempStateDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary state folder");
    m_path = pattern;
    if (const char* prev = std::getenv("QV_STATE_DIR")) {
        m_hadPrevious = true;
        m_previous = prev;
    }
    ::setenv("QV_STATE_DIR", m_path.c_str(), 1);
    // A power request carried out by a test finds no command at all unless the test gives
    // stand-ins: never the machine's own poweroff.
    if (!std::getenv("QV_POWER_COMMANDS"))
        ::setenv("QV_POWER_COMMANDS", (m_path + "/no-power-commands").c_str(), 1);
}

TempStateDir::~TempStateDir() {
    if (m_hadPrevious)
        ::setenv("QV_STATE_DIR", m_previous.c_str(), 1);
    else
        ::unsetenv("QV_STATE_DIR");
    // The error_code form does not throw on a file system error, which a destructor must not let
    // out.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string ProgramDir() {
    return std::string(QV_BINARY_DIR) + "/bin";
}

} // namespace qv::test
