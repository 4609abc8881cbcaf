#pragma once
// A Linux board on a copy of a recorded sysfs tree, with the record folder's devices (lines,
// watchdog, disks as files) and a clock the test moves.
#include "devices/linux/LinuxBoard.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv::hw::test {

// tests/data/sysfs/NAME in the checkout.
std::string RecordedTree(const std::string& name);

class LinuxBoardTest : public qv::test::StateDirTest {
protected:
    // The description's text below the lines that name the copied tree and the record folder.
    // gpiochip0 has 32 lines.
    void Describe(const std::string& body, const std::string& tree = "panel");
    LinuxBoard& Board() { return *m_board; }

    std::string Sysfs(const std::string& relative) const { return m_sysfs + "/" + relative; }
    std::string Record(const std::string& relative) const { return m_record + "/" + relative; }
    void Write(const std::string& path, const std::string& text) const;
    std::vector<std::string> Lines(const std::string& path) const;
    std::string File() const { return m_state.file("board.conf"); }
    void Advance(std::int64_t ms) { m_nowMs += ms; }

    std::string m_sysfs;
    std::string m_record;
    std::atomic<std::int64_t> m_nowMs{1'000'000};
    std::unique_ptr<LinuxBoard> m_board;
};

// The description of the whole recorded panel: every channel, line and device.
extern const char* const kPanelDescription;

} // namespace qv::hw::test
