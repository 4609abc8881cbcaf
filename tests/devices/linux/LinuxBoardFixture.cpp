/*
 * Builds the board the Linux device tests run on. Describe makes a fresh copy of a recorded sysfs
 * tree, writes a description naming it, parses that text and creates the LinuxBoard with the
 * test's clock, so it must run before Board() is used. Tests then change the copied files with
 * Write and look at files and logs with Lines.
 */
#include "LinuxBoardFixture.h"

#include <filesystem>
#include <fstream>

namespace qv::hw::test {

const char* const kPanelDescription = R"(
[voltage]
3v3    = nct6775 in3
5v     = nct6775 in4 scale=3
12v    = nct6775 in1 scale=12
-5v    = nct6775 in6 scale=-4
-12v   = nct6775-isa-0290 in5 scale=-7.3
vcorea = nct6775 in0
vcoreb = nct6775 in8

[temperature]
system = nct6775 temp1
cpu    = coretemp-isa-0000 temp1

[gpio]
alarm  = gpiochip0 3
lamp   = gpiochip0 2 active-low
dout   = gpiochip0 4
input1 = gpiochip0 8
input2 = gpiochip0 9 active-low
backlight-failure = gpiochip0 10

[watchdog]
device = /dev/watchdog

[backlight]
device = intel_backlight

[mirror]
array = md0

[disks]
master = sda
slave = sdb
)";

std::string RecordedTree(const std::string& name) {
    return std::string(QV_SOURCE_DIR) + "/tests/data/sysfs/" + name;
}

void LinuxBoardTest::Describe(const std::string& body, const std::string& tree) {
    namespace fs = std::filesystem;
    m_sysfs = m_state.file("sysfs");
    m_record = m_state.file("record");
    fs::remove_all(m_sysfs);
    fs::copy(RecordedTree(tree), m_sysfs, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    // Unlike the sysfs copy, the record folder is not emptied, so its logs carry over from one
    // Describe to the next within a test.
    fs::create_directories(m_record + "/gpio/gpiochip0");
    Write(Record("gpio/gpiochip0/lines"), "32\n");
    const std::string text = "backend = linux\nsysfs = " + m_sysfs + "\nrecord = " + m_record + "\n" + body;
    Write(File(), text);
    ParsedDescription parsed = ParseBoardDescription(text);
    ASSERT_TRUE(parsed.board) << DescribeFault(File(), parsed.fault);
    // The seams are taken from the description before it is moved into the board below.
    BoardSeams seams = SeamsFor(*parsed.board);
    seams.nowMs = [this] { return m_nowMs.load(); };
    m_board = std::make_unique<LinuxBoard>(std::move(*parsed.board), File(), std::move(seams));
}

void LinuxBoardTest::Write(const std::string& path, const std::string& text) const {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> LinuxBoardTest::Lines(const std::string& path) const {
    std::vector<std::string> lines;
    std::ifstream in(path);
    // A file that is missing gives an empty list, not a failure.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace qv::hw::test
