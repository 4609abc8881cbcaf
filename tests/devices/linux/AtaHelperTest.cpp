// The disk helper: it sends only the backend's own commands, by name, to a whole disk below /dev,
// and its client maps a pass-through block back to one of them, never to anything else.
#include "devices/linux/AtaHelper.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

namespace qv::hw::test {
namespace {

TEST(AtaHelperTest, EveryCommandIsKnownByItsNameAndItsBlockAndNoOtherBlockIs) {
    for (AtaCommand c : {AtaCommand::IdentifyDevice, AtaCommand::SmartEnable, AtaCommand::SmartReadData,
                         AtaCommand::SmartReadThresholds, AtaCommand::SmartReturnStatus,
                         AtaCommand::CheckPowerMode, AtaCommand::StandbyImmediate}) {
        EXPECT_EQ(AtaCommandNamed(AtaCommandName(c)), c) << AtaCommandName(c);
        const Cdb cdb = PassThroughCdb(RequestFor(c));
        EXPECT_EQ(AtaCommandOf(cdb.data(), cdb.size()), c) << AtaCommandName(c);
    }
    AtaRequest write = RequestFor(AtaCommand::IdentifyDevice);
    write.command = 0x35; // WRITE DMA EXT
    const Cdb cdb = PassThroughCdb(write);
    EXPECT_FALSE(AtaCommandOf(cdb.data(), cdb.size()));
    EXPECT_FALSE(AtaCommandOf(cdb.data(), 12));
    EXPECT_FALSE(AtaCommandNamed("security-erase"));
}

// Whatever it is given that is not a whole disk below /dev and a known command with a sane
// timeout, it refuses (exit 2) before it opens anything.
TEST(AtaHelperTest, TheHelperRefusesAnyOtherRequest) {
    qv::test::TempStateDir folder;
    const std::string file = folder.file("disk.img");
    std::ofstream(file) << std::string(4096, '\0');
    const std::string helper = qv::test::ProgramDir() + "/qv3820-ata";
    const struct {
        std::string args;
        const char* why;
    } cases[] = {
        {file + " identify 3000", "a file outside /dev"},
        {"/dev/null identify 3000", "not a block device"},
        {"/dev/null security-erase 3000", "an unknown command"},
        {"/dev/null identify 0", "no timeout"},
        {"/dev/null identify 60000", "a timeout past 10 s"},
        {"/dev/null identify", "too few arguments"},
    };
    for (const auto& c : cases) {
        const int status = std::system((helper + " " + c.args + " >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.why;
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.why;
    }
}

} // namespace
} // namespace qv::hw::test
