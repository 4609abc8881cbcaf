// qvsim from the shell: its commands, its keys and its refusals, on the board that the device
// libraries in this process use too.
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"
#include "devices/sim/Board.h"
#include "tests/support/TempStateDir.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using qvsim::test::RunQvsim;
using qvsim::test::RunResult;

// Everything the board holds except the clock, as one comparable text.
std::string Digest(const qv::sim::BoardSnapshot& s) {
    // Fields go in one fixed order, so two snapshots can be compared with a plain string
    // comparison, and a field missing here would let a change to it pass unnoticed.
    std::ostringstream o;
    for (const auto& c : s.channels)
        o << c.value << ',' << c.upper << ',' << c.lower << ',' << c.mask << ',' << c.latched << ';';
    const auto& w = s.watchdog;
    o << w.running << ',' << w.periodS << ',' << w.deadlineMs << ',' << w.timeout << ',' << w.maskLamp << ','
      << w.maskAlarm << ',' << w.maskReset << ',' << w.reloads << ',' << w.resets << ';';
    for (const auto& out : s.outputs)
        o << out.level << ',' << static_cast<int>(out.lastKind) << ',' << out.writes << ';';
    o << s.board.driverPresent << s.board.versionMajor << '.' << s.board.versionMinor << s.board.mirrorPresent
      << s.board.smartPresent << s.board.resetMask << s.board.blControl << ';';
    o << s.mirror.arrayStatus << s.mirror.activeDisk << s.mirror.busy << s.mirror.standbyRequests << ';';
    for (const auto& d : s.disks) {
        o << d.kind << ',' << d.state << ',' << d.smartVersion << ',' << d.smartRevision << ','
          << d.smartStatus;
        // Building the strings from iterator ranges keeps zero bytes; going through a C string
        // would cut a sector at its first zero.
        o << std::string(d.identify.begin(), d.identify.end())
          << std::string(d.smartData.begin(), d.smartData.end())
          << std::string(d.smartThresholds.begin(), d.smartThresholds.end());
    }
    for (auto v : s.devWords)
        o << v << ',';
    for (const auto& f : s.failingCalls)
        o << f << ' ';
    return o.str();
}

// Gives the tests two views of one board: Get and Set start a qvsim process for each call, while
// BoardDigest opens the board inside the test process. A test that uses both therefore also checks
// that the state is shared between processes.
class QvsimTest : public qv::test::StateDirTest {
protected:
    // Expects the command to succeed, so it suits only keys that qvsim accepts. A failure is
    // recorded and the text is still returned, which lets the caller's own comparison report as
    // well.
    std::string Get(const std::string& key) {
        const RunResult r = RunQvsim({"get", key});
        EXPECT_EQ(r.status, 0) << key << ": " << r.err;
        std::string v = r.out;
        // Just one newline is dropped, so a value that is empty and printed as a bare line comes
        // back as "".
        if (!v.empty() && v.back() == '\n')
            v.pop_back();
        return v;
    }
    // All pairs go into a single command, which lets a test check how the pairs of one command act
    // on each other. A failed ASSERT leaves only this helper, and the calling test goes on.
    void Set(const std::vector<std::string>& pairs) {
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), pairs.begin(), pairs.end());
        const RunResult r = RunQvsim(args);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    std::string BoardDigest() {
        qv::sim::Board board;
        auto s = board.Snapshot();
        // EXPECT is used because ASSERT cannot return from a function that has a result; the empty
        // text then stands for a failed snapshot.
        EXPECT_TRUE(s) << board.Error();
        return s ? Digest(*s) : std::string();
    }
};

TEST_F(QvsimTest, HelpDocumentsCommandsKeysAndHandRaisedEvents) {
    const RunResult r = RunQvsim({"--help"});
    ASSERT_EQ(r.status, 0);
    for (const char* word : {"show", "get KEY", "set KEY VALUE", "raise", "clear", "fail CALL", "unfail",
                             "smart load", "smart save", "reset", "watchdog.running", "disk.D.attr.ID.raw",
                             "ReadSmiSMARTAttribute", "raised only by hand", "Exit status"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    // Asking for help must not create the board file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(m_state.file("board.db")));
}

// Every bad command line is refused with a message and status 1, and changes nothing.
TEST_F(QvsimTest, BadArgumentsLeaveTheBoardUntouched) {
    // Holds 9 bytes, where the smart commands work with 1024.
    const std::string wrongSize = m_state.file("short.bin");
    std::ofstream(wrongSize) << "too short";
    // Several values sit just past a bound: 65536 does not fit in 16 bits, 256 does not fit in a
    // byte, and the model text has 41 characters. Others are well-formed numbers for keys or
    // indexes that do not exist or cannot be set.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"show", "extra"},
        {"reset", "now"},
        {"get"},
        {"get", "no.such.key"},
        {"get", "channel.9.value"},
        {"get", "output.siren"},
        {"set", "channel.2.value"},
        {"set", "channel.2.value", "abc"},
        {"set", "channel.2.value", "13500", "input.1", "2"}, // the first pair is good, the second not
        {"set", "watchdog.running", "1"},
        {"set", "input.3", "1"},
        {"set", "event.15", "1"},
        {"set", "channel.cpu.lower", "0"},
        {"set", "mirror.array", "256"},
        {"set", "devmem.256", "1"},
        {"set", "devmem.3", "65536"},
        {"set", "disk.2.kind", "0"},
        {"set", "disk.0.model", std::string(41, 'M')},
        {"set", "disk.0.attr.0.current", "1"},
        {"set", "disk.0.attr.5.current", "256"},
        {"set", "driver.version", "1"},
        {"set", "driver.version", "1.0x10"},
        {"set", "driver.version", "0x1.0"},
        {"set", "driver.version", "1. 0"},
        {"set", "driver.version", "+1.0"},
        {"set", "fail.NoSuchCall", "1"},
        {"raise"},
        {"raise", "15"},
        {"clear", "12", "nonsense"},
        {"fail", "GetEvent", "NoSuchCall"},
        {"unfail"},
        {"smart", "load", "2", wrongSize},
        {"smart", "load", "0", m_state.file("missing.bin")},
        {"smart", "load", "0", wrongSize},
        {"smart", "load", "0", m_state.path()},
        {"smart", "load", "0", "/dev/zero"},
        {"smart", "copy", "0", wrongSize},
    };
    for (const auto& args : bad) {
        // The joined arguments serve only to name the failing case in the messages.
        std::string line;
        for (const auto& a : args)
            line += a + " ";
        const RunResult r = RunQvsim(args);
        // A refusal has to show in three ways: status 1, a message with the tool's name on
        // standard error, and nothing on standard output.
        EXPECT_EQ(r.status, 1) << line;
        EXPECT_NE(r.err.find("qvsim: "), std::string::npos) << line;
        EXPECT_TRUE(r.out.empty()) << line;
    }
    // This has to be checked before BoardDigest below, which opens a Board in this process.
    EXPECT_FALSE(std::filesystem::exists(m_state.file("board.db"))) << "a refused command opened the board";

    // Limits are checked against the board as it is, in the order given.
    auto refusedByTheBoard = bad;
    // The added commands are well formed, so only a comparison with the channel's limits can
    // refuse them. In the third, 15000 and then 14000 fit, but the final upper limit of 13900
    // would lie below the new lower limit.
    refusedByTheBoard.push_back({"set", "channel.2.lower", "14000"});
    refusedByTheBoard.push_back({"set", "channel.2.value", "13500", "channel.2.upper", "10000"});
    refusedByTheBoard.push_back(
        {"set", "channel.2.upper", "15000", "channel.2.lower", "14000", "channel.2.upper", "13900"});
    // The refusals run a second time now that a board has been opened. Equal digests show that the
    // good pairs in front of a bad one, such as the value 13500, left no trace.
    const std::string before = BoardDigest();
    for (const auto& args : refusedByTheBoard)
        EXPECT_EQ(RunQvsim(args).status, 1);
    EXPECT_EQ(BoardDigest(), before);
    // Raising the upper limit to 15000 first makes room for a lower limit of 14000, which was
    // refused on its own above.
    Set({"channel.2.upper", "15000", "channel.2.lower", "14000"}); // in this order both fit
    EXPECT_EQ(Get("channel.2.lower"), "14000");
}

// What qvsim sets is what it reads back and what the device libraries of another process see.
TEST_F(QvsimTest, SetValuesReadBackHereAndThere) {
    // The settings pile up on one board, and the driver checks further down depend on them:
    // version 0.9, for example, is where the expected minor number 9 comes from.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"channel.2.value", "13500"},
        {"channel.cpu.upper", "70"},
        {"channel.-5v.lower", "-5600"},
        {"input.1", "1"},
        {"backlight.failed", "1"},
        {"mirror.array", "4"},
        {"mirror.active", "1"},
        {"mirror.busy", "1"},
        {"disk.1.kind", "1"},
        {"disk.0.state", "2"},
        {"disk.0.model", "ACME X"},
        {"disk.0.smart_version", "0"},
        {"disk.0.smart_status", "5"},
        {"disk.0.attr.5.raw", "12"},
        {"disk.1.attr.222.current", "7"},
        {"devmem.10", "48879"},
        {"driver.version", "0.9"},
        {"smart.present", "0"},
        {"fail.GetEvent", "1"},
        {"event.mirror", "1"},
    };
    for (const auto& [key, value] : cases) {
        Set({key, value});
        EXPECT_EQ(Get(key), value) << key;
    }
    // Hexadecimal input is accepted but read back in decimal: 0xBEEF is 48879.
    Set({"devmem.11", "0xBEEF"});
    EXPECT_EQ(Get("devmem.11"), "48879");

    CQV_Ioctl drv;
    // Opening a handle reports success with 0, while the calls on the driver report it with 1, so
    // the two kinds of check must not be mixed up.
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    int mv = 0, upper = 0, major = 0, minor = 0, state = 0, level = 0;
    EXPECT_EQ(drv.GetCurrentVolt(2, &mv), 1);
    EXPECT_EQ(mv, 13500);
    // Channel 8 is the one the keys call "cpu", so this reads the upper limit set through
    // channel.cpu.upper.
    EXPECT_EQ(drv.GetTempParam(8, &upper), 1);
    EXPECT_EQ(upper, 70);
    EXPECT_EQ(drv.GetDrvVersion(&major, &minor), 1);
    EXPECT_EQ(minor, 9);
    EXPECT_EQ(drv.GetUniversalIn(1, &level), 1);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(drv.GetEvent(2, &state), 0); // made to fail
    CQV_SmiIoctl smi;
    ASSERT_EQ(smi.GetSmiDrvHandle(), 0);
    EXPECT_EQ(smi.GetSmiAryStatus(&state), 1);
    EXPECT_EQ(state, 4);
    EXPECT_EQ(Get("fail"), "GetEvent");
    // No case sets this event by hand; it follows from the 13500 on channel 2. The failure
    // injected into GetEvent stops the driver call above but not qvsim's own reading.
    EXPECT_EQ(Get("event.2"), "1");
}

// The opposite direction to the test before: the libraries write in this process and qvsim reads
// the result in another.
TEST_F(QvsimTest, DriverWritesOfThisProcessShowInQvsim) {
    CQV_Ioctl drv;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    // Output 3 is the alarm. The inverted call stores the opposite of its argument, so passing 0
    // has to show as level 1 with the value 0 beside it.
    ASSERT_EQ(drv.SetWarningOutInvert(3, 0), 1);
    ASSERT_EQ(drv.SetWarningOut(2, 1), 1);
    // Clears the mask of output 2, the lamp, and no other; the alarm's mask is expected to remain
    // 1.
    ASSERT_EQ(drv.SetWdtMask(2, 0), 1);
    // Setting the counter also starts the watchdog and counts as the first reload.
    ASSERT_EQ(drv.SetWdtCounter(30), 1);
    ASSERT_EQ(drv.StartInsideBuzzer(600, 1000), 1);
    CQV_SmiIoctl smi;
    ASSERT_EQ(smi.GetSmiDrvHandle(), 0);
    ASSERT_EQ(smi.SetSmiDevStandby(0), 1);
    EXPECT_EQ(Get("output.alarm"), "1");
    EXPECT_EQ(Get("output.alarm.call"), "inverted");
    EXPECT_EQ(Get("output.alarm.value"), "0");
    EXPECT_EQ(Get("output.lamp.call"), "plain");
    // No call in this test writes this output, so it has no last call to name.
    EXPECT_EQ(Get("output.dout.call"), "none");
    EXPECT_EQ(Get("watchdog.running"), "1");
    EXPECT_EQ(Get("watchdog.period"), "30");
    EXPECT_EQ(Get("watchdog.reloads"), "1");
    EXPECT_EQ(Get("watchdog.mask.lamp"), "0");
    EXPECT_EQ(Get("watchdog.mask.alarm"), "1");
    EXPECT_EQ(Get("tones.count"), "1");
    EXPECT_EQ(Get("tones.last"), "600 1000");
    EXPECT_EQ(Get("mirror.standby"), "1");
    // Each Get above started a process, so some time has passed since the counter was set. The
    // range allows up to five of the 30 seconds for that.
    const int left = std::stoi(Get("watchdog.left_ms"));
    EXPECT_GT(left, 25'000);
    EXPECT_LE(left, 30'000);
}

// The countdown runs in real time and is seen by every process: one second, then qvsim finds it out.
TEST_F(QvsimTest, WatchdogRunsOutInRealTimeAcrossProcesses) {
    CQV_Ioctl drv;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    // With 0 in the alarm mask and in the reset mask, the timeout is expected to switch the alarm
    // on and to count a reset, as checked after the wait.
    ASSERT_EQ(drv.SetWdtMask(3, 0), 1);
    ASSERT_EQ(drv.SetWdtResetMask(0), 1);
    ASSERT_EQ(drv.SetWdtCounter(1), 1);
    // This must run within the second that starts at SetWdtCounter, so slow steps do not belong
    // between the two.
    EXPECT_EQ(Get("watchdog.timeout"), "0");
    // Waits 200 ms longer than the countdown, so that it has surely ended when the next process
    // looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(Get("watchdog.timeout"), "1");
    EXPECT_EQ(Get("watchdog.running"), "0");
    EXPECT_EQ(Get("event.11"), "1");
    EXPECT_EQ(Get("output.alarm"), "1");
    EXPECT_EQ(Get("output.alarm.call"), "watchdog");
    EXPECT_EQ(Get("watchdog.resets"), "1");
    int timeout = 0;
    // The driver object opened before the timeout must report it too, not just a newly started
    // process.
    ASSERT_EQ(drv.GetWdtTimeout(&timeout), 1);
    EXPECT_EQ(timeout, 1);
}

TEST_F(QvsimTest, EventAndFaultCommands) {
    // An event can be given by number or by name; "smart" is event 14.
    ASSERT_EQ(RunQvsim({"raise", "13", "smart"}).status, 0);
    EXPECT_EQ(Get("event.13"), "1");
    EXPECT_EQ(Get("event.14"), "1");
    // The events raised by hand go away with "clear all", but event 2 follows from the value 9000
    // and lasts until the reset brings the channel back to 12000.
    Set({"channel.12v.value", "9000"});
    ASSERT_EQ(RunQvsim({"clear", "all"}).status, 0);
    EXPECT_EQ(Get("event.13"), "0");
    EXPECT_EQ(Get("event.2"), "1"); // still out of range
    ASSERT_EQ(RunQvsim({"fail", "GetCurrentVolt", "QVDevWordRead"}).status, 0);
    EXPECT_EQ(Get("fail"), "GetCurrentVolt QVDevWordRead");
    ASSERT_EQ(RunQvsim({"unfail", "QVDevWordRead"}).status, 0);
    EXPECT_EQ(Get("fail.QVDevWordRead"), "0");
    ASSERT_EQ(RunQvsim({"unfail", "all"}).status, 0);
    // With no failing call the key has an empty value, yet reading it still succeeds.
    EXPECT_EQ(Get("fail"), "");
    ASSERT_EQ(RunQvsim({"reset"}).status, 0);
    EXPECT_EQ(Get("channel.2.value"), "12000");
    EXPECT_EQ(Get("event.2"), "0");
}

TEST_F(QvsimTest, SmartTablesSaveAndLoadAsTwoSectors) {
    const std::string file = m_state.file("disk0.bin");
    Set({"disk.0.attr.9.raw", "777"});
    ASSERT_EQ(RunQvsim({"smart", "save", "0", file}).status, 0);
    // The file is two sectors of 512 bytes, the attribute data first and the thresholds second.
    EXPECT_EQ(std::filesystem::file_size(file), 1024u);
    ASSERT_EQ(RunQvsim({"smart", "load", "1", file}).status, 0);
    EXPECT_EQ(Get("disk.1.attr.9.raw"), "777");
    EXPECT_EQ(Get("disk.1.attr.5.threshold"), "36");
    // An attribute that the table lacks reads as empty with status 0, unlike a malformed key,
    // which is refused.
    EXPECT_EQ(Get("disk.1.attr.99.current"), ""); // no such attribute
}

// A drive's two sectors, written byte by byte as the drive returns them (12-byte entries from
// byte 2), are what "smart load" takes and what the attribute keys read and edit.
TEST_F(QvsimTest, SmartLoadTakesADrivesSectorsAndTheKeysEditTheirFields) {
    // All other entries stay zero, so the fourth must be found by its identifier and not by being
    // the first.
    std::string bytes(1024, '\0');
    // In order: identifier 194, two flag bytes, current 64, worst 50, six raw bytes with the
    // lowest first, and a last byte left at zero. The flag bytes 0x22 0x00 give 34, and the raw
    // bytes 2D 00 10 00 2F 00 give 0x2F0010002D.
    const unsigned char entry[12] = {194, 0x22, 0x00, 64, 50, 0x2D, 0x00, 0x10, 0x00, 0x2F, 0x00, 0x00};
    std::copy(entry, entry + 12, bytes.begin() + 2 + 3 * 12); // the fourth entry
    // The threshold entry has the same place in the second sector: 512 + 2 + 36 = 550 holds the
    // identifier and 551 the threshold.
    bytes[512 + 2 + 3 * 12] = static_cast<char>(194);         // its threshold entry
    bytes[512 + 3 + 3 * 12] = 40;
    const std::string file = m_state.file("drive.bin");
    std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_EQ(RunQvsim({"smart", "load", "0", file}).status, 0);
    EXPECT_EQ(Get("disk.0.attr.194.current"), "64");
    EXPECT_EQ(Get("disk.0.attr.194.worst"), "50");
    EXPECT_EQ(Get("disk.0.attr.194.flags"), "34");
    EXPECT_EQ(Get("disk.0.attr.194.raw"), std::to_string(0x2F0010002Dull));
    EXPECT_EQ(Get("disk.0.attr.194.threshold"), "40");

    Set({"disk.0.attr.194.current", "7"});
    // Stored with the lowest byte first, so this value must appear in the saved entry as 02 03 04
    // 05 06 00.
    Set({"disk.0.attr.194.raw", "0x0605040302"});
    const std::string saved = m_state.file("saved.bin");
    ASSERT_EQ(RunQvsim({"smart", "save", "0", saved}).status, 0);
    std::ifstream in(saved, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(back.size(), 1024u);
    const unsigned char edited[12] = {194, 0x22, 0x00, 7, 50, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0x00};
    // Flags and worst must survive the edits. The length 12 is given because the entry contains
    // zero bytes.
    EXPECT_EQ(back.substr(2 + 3 * 12, 12), std::string(reinterpret_cast<const char*>(edited), 12));
    unsigned sum = 0;
    // The bytes of the loaded sector add up to 450, which is no multiple of 256, and the edited
    // entry alone gives 305. The sum comes out right only if the edit also writes a checksum of
    // 207, which makes 512.
    for (int i = 0; i < 512; ++i)
        sum += static_cast<unsigned char>(back[static_cast<std::size_t>(i)]);
    EXPECT_EQ(sum % 256, 0u) << "the edit seals the sector's checksum";
}

TEST_F(QvsimTest, ShowsThePlatformsRecordFiles) {
    EXPECT_EQ(Get("power.count"), "0");
    // Each line is a time in milliseconds followed by a text; the count is the number of lines and
    // "last" is the final text without its time.
    std::ofstream(m_state.file("power.log")) << "1700000000000 reboot\n1700000001000 poweroff (dry run)\n";
    std::ofstream(m_state.file("tones.log")) << "1700000000500 600 Hz 1000 ms\n";
    EXPECT_EQ(Get("power.count"), "2");
    EXPECT_EQ(Get("power.last"), "poweroff (dry run)");
    EXPECT_EQ(Get("tones.log.count"), "1");
    const RunResult show = RunQvsim({"show"});
    ASSERT_EQ(show.status, 0);
    for (const char* part : {"+12V", "Watchdog", "QV-SIM DISK 1", "poweroff (dry run)", "600 Hz 1000 ms"})
        EXPECT_NE(show.out.find(part), std::string::npos) << part;

    // A link at the name is not followed: it could show any file of the machine.
    std::filesystem::remove(m_state.file("power.log"));
    // The target has one line, so following the link would give a count of 1 instead of 0. The old
    // file is removed first because a link cannot be created over an existing name.
    std::filesystem::create_symlink(m_state.file("tones.log"), m_state.file("power.log"));
    EXPECT_EQ(Get("power.count"), "0");
}

// Output that cannot be written is an error, not a success.
TEST_F(QvsimTest, AnUnwritableOutputFails) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show"}, {"get", "channel.2.value"}, {"--help"}}) {
        // /dev/full opens normally but refuses every write for lack of space, so the failure
        // appears only when the output is written.
        const RunResult r = qvsim::test::RunQvsimInto(args, "/dev/full");
        EXPECT_EQ(r.status, 1) << args[0] << ": every tool exits 1 on a lost output";
        EXPECT_NE(r.err.find("cannot write the output"), std::string::npos) << args[0];
    }
}

// Several qvsim processes writing while this process reloads the watchdog: nobody fails.
TEST_F(QvsimTest, ConcurrentWritersAllSucceed) {
    CQV_Ioctl drv;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    std::vector<std::unique_ptr<qv::test::ChildProcess>> writers;
    for (int i = 0; i < 8; ++i)
        writers.push_back(std::make_unique<qv::test::ChildProcess>(
            std::vector<std::string>{"qvsim", "set", "devmem." + std::to_string(i), std::to_string(100 + i)},
            qv::test::ChildOptions{}));
    int failedReloads = 0;
    for (int i = 0; i < 200; ++i)
        failedReloads += drv.SetWdtCounter(30) == 1 ? 0 : 1;
    for (const auto& writer : writers)
        EXPECT_EQ(writer->Wait(60000), 0);
    EXPECT_EQ(failedReloads, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Get("devmem." + std::to_string(i)), std::to_string(100 + i));
    EXPECT_EQ(Get("watchdog.reloads"), "200");
}

} // namespace
