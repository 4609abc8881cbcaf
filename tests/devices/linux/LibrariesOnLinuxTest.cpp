// The device libraries on the Linux board of the recorded panel, through their fixed interfaces,
// and the choice of the backend by the description file.
#include "LinuxBoardFixture.h"
#include "devices/common/BoardBackend.h"
#include "devices/linux/LinuxBackend.h"
#include "devices/qvbklt/CQV_BLIoctl.h"
#include "devices/qvdevmem/QvDevMem.h"
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"
#include "devices/qvsmart/QvSmart.h"
#include "devices/sim/SimBackend.h"
#include "platform/Beep.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace qv::hw::test {
namespace {

// The process's backend, put in place once: it serves the board of the present test.
class TestBackend final : public dev::BoardBackend {
public:
    // ForThread ignores the word it is given, so this one selects nothing while the libraries run
    // in these tests.
    std::string Locate() override { return "linux"; }
    // Whichever thread asks gets the board of the present test, or null between tests.
    dev::BoardInterface* ForThread(const std::string&) override { return board; }
    // Not owned: the fixture holds the board, and SetUp and TearDown set and clear this pointer
    // around each test.
    dev::BoardInterface* board = nullptr;
};

// The initialiser of the static runs once per process, at the first call. UseBackend takes the
// object over, so its address is taken before the move, which leaves the unique_ptr empty; later
// tests change the board through that address.
TestBackend& Backend() {
    static TestBackend* backend = [] {
        auto owned = std::make_unique<TestBackend>();
        TestBackend* raw = owned.get();
        return dev::UseBackend(std::move(owned)) ? raw : nullptr;
    }();
    return *backend;
}

// The libraries' calls have no parameter for a board, so the fixture puts its own behind the
// process's backend before a test body opens a library.
class LibrariesOnLinuxTest : public LinuxBoardTest {
protected:
    void SetUp() override {
        // Board() dereferences m_board, which starts out null, so the description comes before the
        // board's address is taken.
        Describe(kPanelDescription);
        Backend().board = &Board();
        // Both disks exist in the record folder from the start; the drive test later removes sda's
        // folder to make that disk vanish.
        for (const char* disk : {"sda", "sdb"})
            std::filesystem::create_directories(Record(std::string("disks/") + disk));
    }
    // TearDown runs before the fixture's members are destroyed, so the backend never keeps a
    // pointer to a board that is gone.
    void TearDown() override { Backend().board = nullptr; }
    // Writes the whole sector, zero bytes included, as a file below the record folder.
    void Sector(const std::string& file, const dev::Sector& s) {
        std::ofstream out(Record(file), std::ios::binary);
        out.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size()));
    }
};

TEST_F(LibrariesOnLinuxTest, TheMonitoringDriverReadsTheRecordedBoard) {
    CQV_Ioctl drv;
    // Opening answers 0 for success, while the calls that follow answer 1.
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    // The starting values differ from the expected results, so a call that reports success without
    // filling its output fails the test.
    int major = 0, minor = -1, value = 0, upper = 0, lower = 0, state = -1;
    ASSERT_EQ(drv.GetDrvVersion(&major, &minor), 1);
    EXPECT_TRUE(major > 1 || (major == 1 && minor >= 0)) << "the monitor's version check passes";
    // Volts come in millivolts: 12096 is 12 times the 1008 that the last test of this file reads
    // on the same recorded tree with no scale in its description.
    ASSERT_EQ(drv.GetCurrentVolt(2, &value), 1);
    EXPECT_EQ(value, 12096);
    ASSERT_EQ(drv.GetVoltParam(2, &upper, &lower), 1);
    EXPECT_EQ(upper, 13200);
    ASSERT_EQ(drv.GetCurrentTemp(8, &value), 1);
    EXPECT_EQ(value, 47);
    ASSERT_EQ(drv.GetEvent(2, &state), 1);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(drv.SetWarningOut(3, 1), 1);
    // A log line is chip, line and level, so output 3 set to 1 ends the log with "gpiochip0 3 1".
    EXPECT_EQ(Lines(Record("gpio.log")).back(), "gpiochip0 3 1");
}

TEST_F(LibrariesOnLinuxTest, TheMirrorDriverAndTheSmartLibraryGiveTheRecordsOfTheDrive) {
    // A drive's sectors: the model in IDENTIFY words 27.., one attribute in SMART READ DATA.
    dev::Sector identify{}, data{}, thresholds{};
    const char model[] = "QV-DISK 2000"; // "QV" "-D" "IS" ... a word each, first character high
    // Word 27 starts at byte 54, and i ^ 1 swaps the two bytes of each word: "Q" (i = 0) goes to
    // byte 55, "V" (i = 1) to 54. The bound leaves out the terminating null, so 12 characters are
    // stored.
    for (std::size_t i = 0; i + 1 < sizeof model; ++i)
        identify[54 + (i ^ 1)] = static_cast<std::uint8_t>(model[i]);
    // Word n begins at byte 2n with its low byte first: word 83 is bytes 166 and 167, so 0x40 in
    // byte 167 is bit 14 of the word, and bit 0 of word 82 sits in byte 164.
    identify[166] = 0x01; // word 83: valid (bit 14), word 82 bit 0: SMART
    identify[167] = 0x40;
    identify[164] = 0x01;
    // The attribute entries begin at byte 2, behind the table's two-byte revision. Flags take
    // bytes 3 and 4, and byte 4 stays zero, so they read as 0x0033.
    data[2] = 5;    // id
    data[3] = 0x33; // flags
    data[5] = 100;  // current
    data[6] = 99;   // worst
    data[7] = 12;   // raw, least significant byte first
    // The threshold entry also begins at byte 2 and carries the same id, 5, as the attribute it
    // belongs to.
    thresholds[2] = 5;
    thresholds[3] = 36;
    // The files go to sdb because the calls below ask for drive 1; drive 0 is sda.
    Sector("disks/sdb/identify.bin", identify);
    Sector("disks/sdb/smart-data.bin", data);
    Sector("disks/sdb/smart-thresholds.bin", thresholds);

    CQV_SmiIoctl smi;
    ASSERT_EQ(smi.GetSmiDrvHandle(), 0);
    int status = -1;
    ASSERT_EQ(smi.GetSmiAryStatus(&status), 1);
    EXPECT_EQ(status, 0);
    QV_IDENTIFY_DEVICE id{};
    ASSERT_NE(smi.GetSmiIdentifyDevice(1, &id), 0);
    // The characters must come back in reading order, with the swap within each word undone. The
    // length is given, so the comparison does not depend on a terminator.
    EXPECT_EQ(std::string(id.sModelNumber, 12), "QV-DISK 2000");
    QV_SMART_ATTRIBUTE_TABLE attributes{};
    ASSERT_NE(smi.ReadSmiSMARTAttribute(1, &attributes), 0);
    EXPECT_EQ(attributes.entry[0].bId, 5);
    EXPECT_EQ(attributes.entry[0].wFlags, 0x33);
    EXPECT_EQ(attributes.entry[0].bCurrent, 100);
    EXPECT_EQ(QvSmartRawValue(attributes.entry[0]), 12u);

    const int h = OpenSMART(1);
    ASSERT_NE(h, -1);
    QV_SMART_VERSION version{};
    ASSERT_NE(GetSMARTVersion(h, &version), 0);
    EXPECT_NE(version.bVersion | version.bRevision, 0) << "SMART is supported";
    QV_SMART_THRESHOLD_TABLE table{};
    ASSERT_NE(ReadSMARTAttributeThresholds(h, &table), 0);
    EXPECT_EQ(table.entry[0].bThreshold, 36);
    EXPECT_NE(CloseSMART(h), 0);
    EXPECT_EQ(OpenSMART(0) != -1, true) << "sda is there too";
    // The same open succeeded a line earlier, so the failure shows that a disk's presence is
    // looked up at each open.
    std::filesystem::remove_all(Record("disks/sda"));
    EXPECT_EQ(OpenSMART(0), -1);
}

TEST_F(LibrariesOnLinuxTest, BacklightDeviceMemoryAndBuzzer) {
    const std::string backlight = Sysfs("class/backlight/intel_backlight/");
    // Starts from a dark panel: in Linux's backlight class a bl_power of 4 is off and 0 is on.
    Write(backlight + "bl_power", "4\n");
    Write(backlight + "brightness", "0\n");
    CQV_BLIoctl bl;
    ASSERT_EQ(bl.GetBLDrvHandle(), 0);
    ASSERT_EQ(bl.SetBLControl(1), 1);
    EXPECT_EQ(Lines(backlight + "bl_power").front(), "0");
    EXPECT_EQ(Lines(backlight + "brightness").front(), "10") << "a dark panel comes on at full brightness";
    ASSERT_EQ(bl.SetBLControl(0), 1);
    EXPECT_EQ(Lines(backlight + "bl_power").front(), "4");

    // The start value 7 shows that reading a word not yet written really stores 0.
    DWORD word = 7;
    ASSERT_EQ(QVDevWordRead(3, &word), 0);
    EXPECT_EQ(word, 0u);
    // A word keeps 16 bits: 0x1ABCD loses its top digit and reads back as 0xABCD.
    ASSERT_EQ(QVDevWordWrite(3, 0x1ABCD), 0);
    ASSERT_EQ(QVDevWordRead(3, &word), 0);
    EXPECT_EQ(word, 0xABCDu);
    EXPECT_NE(QVDevWordWrite(256, 1), 0);

    // Set before the buzzer starts, replacing any value inherited from the environment. The log
    // must still give the 1000 ms that were asked for.
    setenv("QV_BEEP_SCALE", "0", 1);
    setenv("QV_BEEP_DEVICE", "none", 1);
    CQV_Ioctl drv;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    ASSERT_EQ(drv.StartInsideBuzzer(600, 1000), 1);
    // Waits for the tone to be logged, at most 200 times 10 ms, or 2 s. The size is asserted next
    // because front() on an empty log is undefined.
    for (int i = 0; i < 200 && qv::ReadToneLog().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(qv::ReadToneLog().size(), 1u);
    EXPECT_EQ(qv::ReadToneLog().front().frequency, 600u);
    EXPECT_EQ(qv::ReadToneLog().front().durationMs, 1000u);
}

// A backlight the monitor may not switch (bl_power not writable by the operator's account, here
// a folder in its place) fails the call and is told once: the popup cannot light the panel.
TEST_F(LibrariesOnLinuxTest, ABacklightThatCannotBeSwitchedIsToldOnce) {
    const std::string power = Sysfs("class/backlight/intel_backlight/bl_power");
    std::filesystem::remove(power);
    // A folder cannot be opened for writing even by root, whom a read-only file mode would not
    // stop.
    std::filesystem::create_directory(power);
    CQV_BLIoctl bl;
    ASSERT_EQ(bl.GetBLDrvHandle(), 0);
    testing::internal::CaptureStderr();
    EXPECT_NE(bl.SetBLControl(1), 1);
    EXPECT_NE(bl.SetBLControl(0), 1);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(power + " cannot be written"), std::string::npos) << told;
    // Equal first and last positions mean one occurrence; the check before it rules out that both
    // are npos.
    EXPECT_EQ(told.find(power), told.rfind(power)) << "told once: " << told;
}

// ChooseBackend reads QV_BOARD_CONF afresh at each call; the process keeps the first it chose.
class BackendChoiceTest : public qv::test::StateDirTest {
protected:
    // With a text, writes it to board.conf and points the variable there; with null, the variable
    // stays as the test set it. The temporary stream closes at the end of its statement, so the
    // file is complete before ChooseBackend reads it.
    std::unique_ptr<dev::BoardBackend> Choose(const char* text) {
        if (text) {
            std::ofstream(m_state.file("board.conf")) << text;
            setenv("QV_BOARD_CONF", m_state.file("board.conf").c_str(), 1);
        }
        return dev::ChooseBackend();
    }
};

TEST_F(BackendChoiceTest, WithoutADescriptionTheSimulatedBoard) {
    setenv("QV_BOARD_CONF", "", 1);
    EXPECT_TRUE(dynamic_cast<sim::SimBackend*>(Choose(nullptr).get()));
    // The name of a file that does not exist is no error: the simulated board is chosen, as it is
    // when a description asks for it.
    setenv("QV_BOARD_CONF", m_state.file("none.conf").c_str(), 1);
    EXPECT_TRUE(dynamic_cast<sim::SimBackend*>(Choose(nullptr).get()));
    EXPECT_TRUE(dynamic_cast<sim::SimBackend*>(Choose("backend = sim\n").get()));
}

TEST_F(BackendChoiceTest, ABrokenDescriptionLeavesNoBoardToOpenAndSaysWhy) {
    testing::internal::CaptureStderr();
    const auto backend = Choose("backend = linux\n[voltage]\n12v = nct6775 in1\n12v = nct6775 in1\n");
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(dynamic_cast<UnusableBackend*>(backend.get()));
    // The backend itself exists, but hands out no board.
    EXPECT_EQ(backend->ForThread(backend->Locate()), nullptr);
    EXPECT_NE(told.find(m_state.file("board.conf") + ":4: 12v described twice (first at line 3)"),
              std::string::npos)
        << told;
}

// A name that is not a file is refused at once: a FIFO (or a terminal) would hold the program's
// start until someone wrote to it, and a folder cannot be read.
TEST_F(BackendChoiceTest, ADescriptionThatIsNotAFileIsRefusedAtOnce) {
    const std::string fifo = m_state.file("board.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = m_state.file("board.d");
    std::filesystem::create_directory(folder);
    for (const std::string& path : {fifo, folder}) {
        setenv("QV_BOARD_CONF", path.c_str(), 1);
        testing::internal::CaptureStderr();
        // The choice runs on its own thread, so that an open that blocks shows up as a timeout and
        // does not hang the test program.
        auto choice = std::async(std::launch::async, [] { return dev::ChooseBackend(); });
        if (choice.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << path << ": the choice still waits after 5 s";
            // A non-blocking open of a FIFO for writing succeeds once a reader is waiting, and
            // releases it. Without this, choice.get() below would wait forever after a failure.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); // lets it go on
            if (writer >= 0)
                ::close(writer);
        }
        const auto backend = choice.get();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(dynamic_cast<UnusableBackend*>(backend.get())) << path;
        EXPECT_NE(told.find(path + ": not a regular file"), std::string::npos) << told;
    }
}

TEST_F(BackendChoiceTest, ALinuxDescriptionGivesTheLinuxBoard) {
    // Names the recorded tree in the checkout itself, where the fixture above works on a copy;
    // this test does no more than read a voltage.
    const std::string text =
        "backend = linux\nsysfs = " + RecordedTree("panel") + "\n[voltage]\n12v = nct6775 in1\n";
    const auto backend = Choose(text.c_str());
    ASSERT_TRUE(dynamic_cast<LinuxBackend*>(backend.get()));
    dev::BoardInterface* board = backend->ForThread(backend->Locate());
    ASSERT_TRUE(board);
    ASSERT_TRUE(board->OpenDriver());
    int mv = 0;
    ASSERT_TRUE(board->Reading(dev::Call::GetCurrentVolt, 2, mv));
    EXPECT_EQ(mv, 1008);
}

} // namespace
} // namespace qv::hw::test
