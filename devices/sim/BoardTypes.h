#pragma once
// The state of the simulated board, one struct per table of board.db.
#include "devices/common/ChannelTable.h"
#include "devices/common/DiskSector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::sim {

// The channels are the table's (kChannelCount, kWatchdogChannel ...): the voltages (mV) first,
// then the temperatures (°C), which carry a reading and limits; universal inputs 1 and 2 latch
// the events of their channels.
inline constexpr int kVoltageCount = CountOf(ChannelKind::Voltage);
inline constexpr int kReadingCount = kVoltageCount + CountOf(ChannelKind::Temperature);
inline constexpr int kInput1Channel = InputChannel(1);
static_assert(InputChannel(2) == kInput1Channel + 1, "the inputs' channels follow each other");
inline constexpr int kDiskCount = 2;
inline constexpr int kDevWordCount = 256;
inline constexpr int kToneHistory = 100; // driver tones kept; the count goes on
inline constexpr int kLogHistory = 20;   // lines of tones.log and power.log shown

// Output numbers as the driver takes them; the universal output (DOUT) has its own calls.
enum class OutputId { Dout = 1, Lamp = 2, Alarm = 3 };
inline constexpr int kOutputSlots = 4; // indexed by OutputId

// How an output got its present level.
enum class WriteKind { None = 0, Plain = 1, Inverted = 2, Watchdog = 3 };
const char* WriteKindName(WriteKind kind);

using dev::kSectorSize;
using dev::Sector;

// Channels 0..8: value and limits. 9, 10: value = input level, mask = the input's mask.
// 12: value = backlight failed. Every channel: its latched event.
struct ChannelRow {
    int value = 0;
    int upper = 0;
    int lower = 0;
    int mask = 1;
    int latched = 0;
};

struct WatchdogRow {
    int running = 0;
    int periodS = 0;
    std::int64_t deadlineMs = 0; // monotonic, while running
    int timeout = 0;             // latched by expiry until ClearEvent(11)
    int maskLamp = 1;            // 1 = masked, 0 = expiry switches the lamp output on
    int maskAlarm = 1;
    int maskReset = 1;
    std::int64_t reloads = 0;
    std::int64_t lastReloadMs = 0; // monotonic
    std::int64_t longestGapMs = 0; // between two reloads of one countdown
    int inRun = 0;                 // the last reload started or continued the present countdown
    std::int64_t expiries = 0;
    std::int64_t lastExpiryMs = 0; // monotonic, the moment it ran out
    std::int64_t resets = 0;       // hardware resets the expiry asked for
    std::int64_t lastResetUnixMs = 0;
};

struct OutputRow {
    int level = 0; // the physical line
    WriteKind lastKind = WriteKind::None;
    int lastValue = 0; // argument of the last driver write
    std::int64_t writes = 0;
    std::int64_t lastWriteUnixMs = 0;
};

struct BoardRow {
    int driverPresent = 1;
    int versionMajor = 1;
    int versionMinor = 0;
    int mirrorPresent = 1;
    int smartPresent = 1;
    int resetMask = 1;
    int blControl = 1;
    std::int64_t blCalls = 0;
    std::int64_t blLastUnixMs = 0;
    std::int64_t toneCount = 0; // driver tones sounded since the last reset
};

struct MirrorRow {
    int arrayStatus = 0;
    int activeDisk = 0;
    int busy = 0;
    std::int64_t standbyRequests = 0;
    int lastStandbyArg = 0;
    std::int64_t lastStandbyUnixMs = 0;
    int ideErr = 0;
    std::int64_t ideErrCalls = 0;
};

struct DiskRow {
    int kind = 0;  // 0 disk, 1 CD-ROM, 254 other device, 255 none
    int state = 0; // 0 good, 1 absent, 2 broken
    Sector identify{};
    int smartVersion = 0;
    int smartRevision = 0;
    int smartStatus = 0;
    Sector smartData{};
    Sector smartThresholds{};
};

struct ToneRow {
    std::int64_t unixMs = 0;
    int frequency = 0;
    int durationMs = 0;
};

// One line of tones.log or power.log: "<unix time in ms> <free text>".
struct LogLine {
    std::int64_t unixMs = 0;
    std::string text;
};

struct BoardSnapshot {
    std::int64_t nowMs = 0;
    std::int64_t nowUnixMs = 0;
    std::array<ChannelRow, kChannelCount> channels{};
    WatchdogRow watchdog;
    std::array<OutputRow, kOutputSlots> outputs{};
    BoardRow board;
    MirrorRow mirror;
    std::array<DiskRow, kDiskCount> disks{};
    std::array<std::uint16_t, kDevWordCount> devWords{};
    std::vector<std::string> failingCalls;
    std::int64_t toneCount = 0;
    std::vector<ToneRow> tones;   // oldest first, at most kToneHistory
    std::vector<LogLine> toneLog; // the last kLogHistory lines of each file
    std::vector<LogLine> powerLog;
    std::size_t toneLogCount = 0;
    std::size_t powerLogCount = 0;
};

} // namespace qv::sim
