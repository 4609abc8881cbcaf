#pragma once
// The board interface on the Linux hardware a description names: hwmon voltages and temperatures,
// the watchdog device, GPIO lines, the backlight class device, an md RAID 1 mirror and SMART over
// SG_IO. One board serves every thread of the process: its calls are serialised. Events latch in
// the library as they did on the board: a channel seen failing stays latched until ClearEvent,
// which leaves it latched while it still fails.
#include "BoardDescription.h"
#include "BoardLines.h"
#include "DeviceNode.h"
#include "DiskCommands.h"
#include "GpioPort.h"
#include "HwmonSensor.h"
#include "MdMirror.h"
#include "SysfsTree.h"
#include "Watchdog.h"
#include "devices/common/BoardInterface.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::hw {

inline constexpr int kBackendMajor = 2;
inline constexpr int kBackendMinor = 0;

// What the board reaches the kernel through; tests give recorded trees and recording devices.
struct BoardSeams {
    std::string sysfsRoot = "/sys";
    std::string devRoot = "/dev"; // where the description's /dev paths are followed
    std::unique_ptr<GpioPort> gpio;
    std::unique_ptr<DeviceOpener> watchdogOpener;
    std::unique_ptr<DeviceOpener> diskOpener;
    std::function<std::int64_t()> nowMs; // monotonic
    std::string devMemoryFile;           // the 256 device-memory words
};

// The seams of a machine, or those of the description's record folder.
BoardSeams SeamsFor(const BoardDescription& description);

class LinuxBoard final : public dev::BoardInterface {
public:
    using Call = dev::Call;
    using Sector = dev::Sector;

    // file names the description in messages.
    LinuxBoard(BoardDescription description, std::string file, BoardSeams seams);
    ~LinuxBoard() override;

    // A poll reads each kernel file (SysfsTree) and each line's level (BoardLines) once.
    void BeginPoll() override;
    void EndPoll() override;

    // Monitoring driver
    bool OpenDriver() override;
    bool CloseDriver() override { return true; }
    bool Version(int& major, int& minor) override;
    bool Reading(dev::Call call, int channel, int& value) override;
    bool Limits(dev::Call call, int channel, int& upper, int& lower) override;
    bool Event(int channel, int& state) override;
    bool ClearEvent(int channel) override;
    bool WdtRunning(int& running) override;
    bool WdtPeriodInForce(int& seconds) override;
    bool WdtTimeout(int& timeout) override;
    bool WdtReload(int seconds) override;
    bool WdtStop() override;
    bool WdtMask(int output, int mask) override;
    bool WdtResetMask(int mask) override;
    bool InputMask(int input, int mask) override;
    bool ResetMask(int mask) override;
    bool BacklightError(int& failed) override;
    bool IdeErr(int on) override;
    bool Input(int input, int& level) override;
    bool Out(dev::Call call, int output, int& level) override;
    bool SetOut(dev::Call call, int output, int value, bool inverted) override;
    bool Buzzer(int frequency, int durationMs) override;

    // Mirror driver
    bool OpenMirror() override;
    bool CloseMirror() override { return true; }
    bool ArrayStatus(int& status) override;
    bool DiskStatus(int disk, int& kind, int& state) override;
    bool ActiveDisk(int& disk) override;
    bool DiskActivity(int& busy) override;
    bool Standby(int argument) override;

    // Disks
    bool OpenSmart(int disk) override;
    bool CloseSmart() override { return true; }
    bool IdentifySector(Call call, int disk, Sector& identify) override;
    bool EnableSmart(Call call, int disk) override;
    bool SmartStatus(Call call, int disk, int& status) override;
    bool SmartDataSector(Call call, int disk, Sector& data) override;
    bool SmartThresholdSector(Call call, int disk, Sector& thresholds) override;
    bool SmartVersion(Call call, int disk, int& version, int& revision) override;

    // Device memory
    bool DevWordRead(int word, std::uint32_t& value) override;
    bool DevWordWrite(int word, std::uint32_t value) override;

    // Backlight driver
    bool OpenBacklight() override;
    bool CloseBacklight() override { return true; }
    bool BacklightControl(int on) override;

private:
    using Lock = std::lock_guard<std::mutex>;

    // Tells a fault of the description once and fails the open it stopped.
    bool Refuse(const DescriptionFault& fault);
    bool ResolveDriver();
    // Tells a channel file that could not be read, once; returns done.
    bool Told(bool done, const std::string& unreadable, int channel) const;
    // One read of a voltage or temperature channel, on its chip wherever the chip's number went:
    // checked before the read, looked up again when the read fails, never another chip's files.
    // read: bool(const HwmonSensor&, std::string& unreadable).
    template <class Read> bool ReadSensor(int channel, bool temperature, const Read& read);
    // The sensor's chip is where the sensor reads; false (told) when it is not there.
    bool FollowChip(HwmonSensor& s, bool afterFailedRead);
    // The sensor's chip is in place now (name and device); noted for every channel of the chip.
    bool ChipInPlace(HwmonSensor& s);
    // The channel's failure now; nullopt when it cannot be read or is not on this board.
    std::optional<bool> FailingNow(int channel);
    // A channel's event asked for although the description has no part that serves it (what and
    // name: "channel" "vcoreb" or "line" "input1"), told once; nullopt.
    std::optional<bool> NotDescribed(const char* what, const char* name, int channel);
    void SettleWatchdog();
    // nowayout and the boot status of the described device, from class/watchdog.
    WatchdogFacts ReadWatchdogFacts() const;
    HwmonSensor* Sensor(int channel);
    // What a described name (an array's or a disk's) leads to, followed once a poll.
    struct NameNow {
        unsigned long poll = 0; // the sysfs poll it was followed in
        std::optional<std::string> name;
    };
    // A described disk under the kernel's name it has now, and its files for that name.
    struct DiskNow {
        NameNow name;
        std::optional<std::string> filesFor; // the name its files were named for
        SysfsFile stat;                      // block/NAME/stat
        SysfsFile type;                      // block/NAME/device/type
    };
    // The kernel's name of the described disk now (a stable name followed); nullopt when it has
    // none or the name leads nowhere.
    const std::optional<std::string>& DiskName(int disk) const;
    // The described disk's files under its name now; nullptr when it has no name now.
    const DiskNow* DiskFiles(int disk) const;
    // KernelName below the device root, once a poll: the poll takes the board at one moment.
    const std::optional<std::string>& KernelNameNow(NameNow& now, const std::string& described) const;
    // The mirror's array under the kernel's name it has now.
    MdMirror* Mirror();
    DiskCommands* Disk(int disk);
    bool DiskSector(int disk, bool (DiskCommands::*read)(dev::Sector&), Sector& sector);
    // The drive's IDENTIFY sector; for a disk without ATA pass-through (NVMe) one that carries
    // only its model from sysfs and no SMART feature set, so it is listed as "Not Support".
    bool DriveIdentity(int disk, Sector& drive);

    BoardDescription m_description;
    std::string m_file;
    BoardSeams m_seams;
    SysfsTree m_sysfs;
    std::mutex m_mutex;

    bool m_driverResolved = false;
    std::map<int, HwmonSensor> m_sensors;
    BoardLines m_lines;
    Watchdog m_watchdog;
    std::array<bool, 15> m_latched{};
    std::array<bool, 15> m_undescribedTold{}; // asked at every poll: its text is made once
    std::array<int, 2> m_inputMask{1, 1};

    std::optional<MdMirror> m_mirror; // once the array was found
    mutable NameNow m_mirrorName;
    mutable std::array<DiskNow, 2> m_diskNow;
    std::array<std::unique_ptr<DiskCommands>, 2> m_disks;
    std::optional<std::uint64_t> m_lastIoCount;
    std::chrono::steady_clock::time_point m_toneEnds{}; // the buzzer's tone sounds until then
};

} // namespace qv::hw
