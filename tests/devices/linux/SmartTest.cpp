// SMART over SG_IO: the command blocks sent, the registers read back, a drive built from the ATA
// sector layouts answering through the libraries' records, and a sleeping disk left asleep.
#include "LinuxBoardFixture.h"
#include "devices/linux/AtaPassThrough.h"
#include "devices/linux/DiskCommands.h"
#include "devices/linux/IdentifyData.h"
#include "devices/linux/record/AtaDrive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <scsi/sg.h>

namespace qv::hw::test {
namespace {

using ::testing::ElementsAre;

// IDENTIFY DEVICE of a 500 GB SATA disk: the model in words 27..46, first character in the high
// byte; ATA-8 and below claimed (word 80), SMART supported (word 82 bit 0, word 83 valid).
dev::Sector IdentifySector(const std::string& model) {
    // Words not set below stay zero.
    dev::Sector s{};
    // Stores an ATA word low byte first, so word n fills bytes 2n and 2n+1.
    const auto word = [&](int n, std::uint16_t v) {
        s[static_cast<std::size_t>(2 * n)] = static_cast<std::uint8_t>(v & 0xFF);
        s[static_cast<std::size_t>(2 * n + 1)] = static_cast<std::uint8_t>(v >> 8);
    };
    std::string text = model;
    // Pads or cuts to exactly 40 characters, which the loop reads without a bounds check. "WD"
    // becomes word 27 = 0x5744, stored as 0x44, 0x57, so each pair of letters lies swapped in the
    // sector.
    text.resize(40, ' ');
    for (int i = 0; i < 20; ++i)
        word(27 + i, static_cast<std::uint16_t>(static_cast<unsigned char>(text[2 * i]) << 8 |
                                                static_cast<unsigned char>(text[2 * i + 1])));
    word(0, 0x0040);
    // Bits 4 to 8 are set; the highest one is the version 8 that the first test expects.
    word(80, 0x01F0);
    word(81, 0x0029);
    word(82, 0x746B);
    word(83, 0x7F61);
    return s;
}

// One row feeds both sectors: the threshold goes to the threshold sector, the rest to the data
// sector, and the ID to both so that they can be matched. Only the low 48 bits of raw are stored.
struct Attribute {
    std::uint8_t id;
    std::uint16_t flags;
    std::uint8_t current, worst;
    std::uint64_t raw;
    std::uint8_t threshold;
};

// SMART READ DATA and READ THRESHOLDS: revision 0x0010, 12-byte entries from byte 2, checksum.
void SmartSectors(const std::vector<Attribute>& attributes, dev::Sector& data, dev::Sector& thresholds) {
    data = {};
    thresholds = {};
    data[0] = thresholds[0] = 0x10;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const Attribute& a = attributes[i];
        // Entry i starts at byte 2 + 12 * i, so the third one starts at byte 26. Its last byte
        // stays zero.
        std::uint8_t* e = data.data() + 2 + 12 * i;
        e[0] = a.id;
        e[1] = static_cast<std::uint8_t>(a.flags & 0xFF);
        e[2] = static_cast<std::uint8_t>(a.flags >> 8);
        e[3] = a.current;
        e[4] = a.worst;
        // The raw value goes in low byte first: 9843 is 0x2673 and becomes 0x73, 0x26 and four
        // zeros.
        for (int b = 0; b < 6; ++b)
            e[5 + b] = static_cast<std::uint8_t>(a.raw >> (8 * b));
        std::uint8_t* t = thresholds.data() + 2 + 12 * i;
        t[0] = a.id;
        t[1] = a.threshold;
    }
    // Runs after the entries are in place, because the last byte is chosen to make all 512 bytes
    // add up to 0 modulo 256. Changing a byte later would break that sum.
    for (dev::Sector* s : {&data, &thresholds}) {
        std::uint8_t sum = 0;
        for (int i = 0; i < 511; ++i)
            sum = static_cast<std::uint8_t>(sum + (*s)[static_cast<std::size_t>(i)]);
        (*s)[511] = static_cast<std::uint8_t>(-sum);
    }
}

// Each current and worst value lies above its threshold, so the table describes a healthy disk.
const std::vector<Attribute> kAttributes = {
    {1, 0x002F, 200, 200, 0, 51}, {3, 0x0027, 139, 138, 4033, 21}, {5, 0x0033, 200, 200, 0, 140},
    {9, 0x0032, 87, 87, 9843, 0}, {194, 0x0022, 111, 103, 36, 0},  {197, 0x0032, 200, 200, 0, 0},
};

// Ignores the path and gives each new node the same drive, so standby, enabled SMART and the log
// outlive a single open. The drive must outlive the opener.
class DriveOpener final : public DeviceOpener {
public:
    explicit DriveOpener(AtaDrive& drive) : m_drive(drive) {}
    std::unique_ptr<DeviceNode> Open(const std::string&, int&) override { return MakeAtaDriveNode(m_drive); }

private:
    AtaDrive& m_drive;
};

// Member order matters: m_opener refers to m_drive and m_disk to m_opener, so each is built after
// what it uses and destroyed before it. The clock stands at 1000 unless a test moves m_nowMs.
class SmartTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_drive.identify = IdentifySector("WDC WD5000AAKX-00ERMA0");
        SmartSectors(kAttributes, m_drive.smartData, m_drive.smartThresholds);
        // Records the commands that reach the drive, in order, as text such as "B0h D0h". An
        // answer given from memory leaves no line here.
        m_drive.log = [this](const std::string& line) { m_sent.push_back(line); };
    }
    AtaDrive m_drive;
    std::vector<std::string> m_sent;
    DriveOpener m_opener{m_drive};
    std::int64_t m_nowMs = 1000;
    DiskCommands m_disk{m_opener, "/dev/sda", [this] { return m_nowMs; }};
};

TEST_F(SmartTest, TheDrivesAnswersAsTheLibrariesRecords) {
    dev::Sector identify{}, data{}, thresholds{};
    ASSERT_TRUE(m_disk.Identify(identify));
    // The drive's sector has the model's letters swapped in pairs; the library's form must read in
    // plain order and keep the blanks up to 40 characters.
    const dev::Sector library = LibraryIdentifySector(identify);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(library.data()) + QV_MODEL_OFFSET, QV_MODEL_LENGTH),
              "WDC WD5000AAKX-00ERMA0                  ");
    int version = 0, revision = 0;
    SmartVersionOf(identify, version, revision);
    EXPECT_EQ(version, 8);
    EXPECT_EQ(revision, 0x29);

    ASSERT_TRUE(m_disk.EnableSmart());
    EXPECT_TRUE(m_drive.smartEnabled);
    ASSERT_TRUE(m_disk.SmartData(data));
    ASSERT_TRUE(m_disk.SmartThresholds(thresholds));
    EXPECT_EQ(data, m_drive.smartData) << "handed over as the drive returns it";
    EXPECT_EQ(thresholds, m_drive.smartThresholds);
    // Starts at a value that is neither verdict, so the 0 below must have been written by the
    // call.
    int status = -1;
    ASSERT_TRUE(m_disk.SmartStatus(status));
    EXPECT_EQ(status, 0);
    // The drive changes its verdict between two calls; the second must show it, so an awake disk
    // is asked again and not answered for from memory.
    m_drive.exceeded = true;
    ASSERT_TRUE(m_disk.SmartStatus(status));
    EXPECT_EQ(status, 1);
}

// Reading only, never a write command other than enable and standby.
TEST_F(SmartTest, OnlyReadingCommandsEnableAndStandbyAreSent) {
    dev::Sector s{};
    int status = 0;
    m_disk.Identify(s);
    m_disk.EnableSmart();
    m_disk.SmartData(s);
    m_disk.SmartThresholds(s);
    m_disk.SmartStatus(status);
    m_disk.Standby();
    // Checks membership only: order and repeats are free, as a power check may come before other
    // commands. A command newly sent by one of these calls fails here until it is listed.
    for (const std::string& sent : m_sent)
        EXPECT_THAT(
            (std::vector<std::string>{"ECh", "B0h D8h", "B0h D0h", "B0h D1h", "B0h DAh", "E5h", "E0h"}),
            ::testing::Contains(sent));
}

// The first read has to come before Standby, since it supplies the answer that is repeated while
// the disk sleeps.
TEST_F(SmartTest, ASleepingDiskAnswersFromItsLastAnswersAndIsNotWoken) {
    dev::Sector first{}, again{};
    ASSERT_TRUE(m_disk.SmartData(first));
    ASSERT_TRUE(m_disk.Standby());
    // Drops the commands of the preparation, so the exact match below sees just the second read.
    m_sent.clear();
    ASSERT_TRUE(m_disk.SmartData(again));
    EXPECT_EQ(again, first);
    EXPECT_THAT(m_sent, ElementsAre("E5h")) << "only CHECK POWER MODE reached the disk";
    EXPECT_TRUE(m_drive.standby);

    // A command the disk never answered has to go to it.
    m_sent.clear();
    // Thresholds were not read earlier, so there is nothing to repeat: the power check is followed
    // by the real command even though the disk sleeps.
    ASSERT_TRUE(m_disk.SmartThresholds(again));
    EXPECT_THAT(m_sent, ElementsAre("E5h", "B0h D1h"));
}

TEST_F(SmartTest, ARefusedOrUnreachableCommandFails) {
    m_drive.smartSupported = false; // aborts the SMART commands: ERR in its status
    dev::Sector s{};
    int status = -1;
    EXPECT_FALSE(m_disk.SmartData(s));
    EXPECT_FALSE(m_disk.SmartStatus(status));
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(m_disk.Identify(s));

    // A disk that cannot be opened (gone, or not permitted) says why, once.
    class AbsentOpener final : public DeviceOpener {
    public:
        std::unique_ptr<DeviceNode> Open(const std::string& path, int& error) override {
            error = path == "/dev/sdz" ? ENOENT : EACCES;
            return nullptr;
        }
    } absent;
    for (const char* path : {"/dev/sdz", "/dev/sdy"}) {
        DiskCommands gone(absent, path, [] { return 0; });
        testing::internal::CaptureStderr();
        EXPECT_FALSE(gone.Reachable());
        EXPECT_FALSE(gone.Identify(s));
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string line = std::string(path) + " cannot be opened: " +
                                 std::strerror(path == std::string("/dev/sdz") ? ENOENT : EACCES);
        EXPECT_NE(told.find(line), std::string::npos) << told;
        EXPECT_EQ(told.find(line), told.rfind(line)) << "told once: " << told;
    }
}

// A disk whose command ran out of time is left alone for a minute: the poll waits once.
TEST_F(SmartTest, ADiskThatTimedOutIsLeftAloneForAMinute) {
    // The ioctl itself returns 0; the timeout shows only in host_status, so a caller that looked
    // at the return value alone would take this for success.
    class TimingOutNode final : public DeviceNode {
    public:
        // The count lives in the opener because each Open makes a new node, and a count kept in
        // the node would start again at zero.
        explicit TimingOutNode(int& calls) : m_calls(calls) {}
        int Ioctl(unsigned long, void* argument) override {
            ++m_calls;
            static_cast<sg_io_hdr*>(argument)->host_status = 0x03; // DID_TIME_OUT
            return 0;
        }
        int Write(const void*, std::size_t) override { return 0; }

    private:
        int& m_calls;
    };
    class TimingOutOpener final : public DeviceOpener {
    public:
        std::unique_ptr<DeviceNode> Open(const std::string&, int&) override {
            return std::make_unique<TimingOutNode>(calls);
        }
        int calls = 0;
    } hung;
    std::int64_t now = 0;
    DiskCommands disk(hung, "/dev/sda", [&] { return now; });
    dev::Sector s{};
    EXPECT_FALSE(disk.SmartData(s));
    // How many ioctls one failed read takes is left open; the later checks compare with this
    // number.
    const int sent = hung.calls;
    EXPECT_GE(sent, 1);
    // The failure was at 0, so 59999 is the last millisecond of the pause. Both calls must fail
    // without touching the device, and one more millisecond, 60000, lets a command through again.
    now += 59999;
    EXPECT_FALSE(disk.SmartData(s));
    EXPECT_FALSE(disk.Reachable());
    EXPECT_EQ(hung.calls, sent);
    now += 1;
    EXPECT_FALSE(disk.SmartData(s));
    EXPECT_GT(hung.calls, sent);
}

// An NVMe disk takes no SG_IO (ENOTTY): it stays in the list with its model from sysfs and no
// SMART feature set, so the monitor shows it as "Not Support", and one line says why.
using NvmeDiskTest = LinuxBoardTest;

TEST_F(NvmeDiskTest, ANvmeDiskIsListedWithoutSmartAndToldOnce) {
    Describe("[mirror]\narray = md0\n[disks]\nmaster = nvme0n1\n");
    std::filesystem::create_directories(Sysfs("block/nvme0n1/device"));
    Write(Sysfs("block/nvme0n1/device/model"), "Samsung SSD 980 PRO 1TB\n");
    std::filesystem::create_directories(Record("disks/nvme0n1"));
    Write(Record("disks/nvme0n1/nvme"), "");
    ASSERT_TRUE(Board().OpenSmart(0));
    testing::internal::CaptureStderr();
    dev::Sector identify{};
    ASSERT_TRUE(Board().IdentifySector(dev::Call::GetIdentifyDevice, 0, identify));
    int version = -1, revision = -1;
    ASSERT_TRUE(Board().SmartVersion(dev::Call::GetSMARTVersion, 0, version, revision));
    EXPECT_FALSE(Board().EnableSmart(dev::Call::EnableSMART, 0));
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string model(reinterpret_cast<const char*>(identify.data()) + QV_MODEL_OFFSET,
                            QV_MODEL_LENGTH);
    EXPECT_EQ(model.substr(0, model.find_last_not_of(' ') + 1), "Samsung SSD 980 PRO 1TB");
    EXPECT_EQ(version, 0);
    EXPECT_EQ(revision, 0);
    const std::string line = "/dev/nvme0n1 takes no ATA pass-through (SG_IO: Inappropriate ioctl for device)";
    EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_EQ(told.find(line), told.rfind(line)) << "told once: " << told;
}

// Commands that return a sector carry 0x08, 0x0E and a count of 1; those without data carry 0x06
// and a count of 0. SMART RETURN STATUS also sets 0x20 in byte 2, which asks for the registers
// back, because its verdict is found there.
TEST(AtaPassThroughTest, CommandBlocks) {
    EXPECT_THAT(PassThroughCdb(RequestFor(AtaCommand::SmartReadData)),
                ElementsAre(0x85, 0x08, 0x0E, 0, 0xD0, 0, 1, 0, 0, 0, 0x4F, 0, 0xC2, 0, 0xB0, 0));
    EXPECT_THAT(PassThroughCdb(RequestFor(AtaCommand::SmartReturnStatus)),
                ElementsAre(0x85, 0x06, 0x20, 0, 0xDA, 0, 0, 0, 0, 0, 0x4F, 0, 0xC2, 0, 0xB0, 0));
    EXPECT_THAT(PassThroughCdb(RequestFor(AtaCommand::IdentifyDevice)),
                ElementsAre(0x85, 0x08, 0x0E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0));
    EXPECT_THAT(PassThroughCdb(RequestFor(AtaCommand::StandbyImmediate)),
                ElementsAre(0x85, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0));
}

TEST(AtaPassThroughTest, RegistersFromBothSenseFormats) {
    // Byte 7 announces 14 more bytes, which with the 8-byte header makes the array's 22. The
    // registers 0xF4 and 0x2C are the drive's sign for an exceeded threshold, hence verdict 1.
    const std::uint8_t descriptor[] = {0x72, 0x01, 0x00, 0x1D, 0, 0, 0,    14, 0x09, 0x0C, 0,
                                       0x00, 0,    0xFF, 0,    0, 0, 0xF4, 0,  0x2C, 0xA0, 0x50};
    const auto d = RegistersFromSense(descriptor, sizeof descriptor);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->count, 0xFF);
    EXPECT_EQ(d->lbaMid, 0xF4);
    EXPECT_EQ(d->lbaHigh, 0x2C);
    EXPECT_EQ(d->status, 0x50);
    EXPECT_EQ(SmartVerdict(*d), 1);

    std::uint8_t fixed[18] = {0x70, 0, 0x01, 0x04, 0x51, 0xA0, 0x00, 10, 0, 0xC2, 0x4F, 0, 0x00, 0x1D};
    const auto f = RegistersFromSense(fixed, sizeof fixed);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->error, 0x04);
    EXPECT_EQ(f->status, 0x51);
    EXPECT_EQ(SmartVerdict(*f), 0);

    EXPECT_FALSE(RegistersFromSense(descriptor, 8)) << "no descriptor within the length";
    // Announces 200 further bytes where 3 follow; the given size has to win, or the parser would
    // read past the array.
    const std::uint8_t truncated[] = {0x72, 0x01, 0x00, 0x1D, 0, 0, 0, 200, 0x09, 0x0C, 0};
    EXPECT_FALSE(RegistersFromSense(truncated, sizeof truncated));
    fixed[13] = 0x00; // not "ATA pass through information available"
    EXPECT_FALSE(RegistersFromSense(fixed, sizeof fixed));
}

} // namespace
} // namespace qv::hw::test
