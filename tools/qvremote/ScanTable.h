#pragma once
// What `qvremote scan` asks each station and how it prints the answers: three reads (ERR word 0,
// ERRM word 0, the seven voltages VLT 0 to 6), then a table, one line per station:
//
//   STATION          ERR     ERRM    VcoreA  +3.3V   +5.0V   +12V    -5.0V   -12V    VcoreB  IN ERROR
//   127.0.0.3        0x0008  0x1FFF  1.500   3.300   5.000   13.500  -5.000  -12.000 1.500   +12V
//   127.0.0.5        no answer
//
// Voltages in volts; "-" a voltage not monitored (the station reads 0xFFFF), "off" a group the
// station's settings do not serve (9534), "fail" another result, "?" a read not answered.
// With --json each station is one object of the same fields; "volts" keyed by channel name.
#include "monitor/remote/wire/DeviceAccessBody.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qvremote {

enum ScanRead { kScanErr, kScanErrm, kScanVolts, kScanReads };

// One station's three reads as they were answered.
struct StationScan {
    struct Answer {
        bool answered = false;
        std::int32_t result = 0;
        std::uint16_t countDone = 0;
        std::vector<std::uint8_t> data;
    };
    std::uint32_t address = 0; // host byte order
    std::array<Answer, kScanReads> reads;

    bool AnsweredAll() const;
    bool AnsweredAny() const;
};

inline constexpr int kScanVoltages = 7;

// The request of one read; its tag is the caller's.
qv::ecom::AccessRequest ScanRequest(ScanRead read);

std::string ScanHeader();
std::string FormatScanRow(const StationScan& station, bool json);

} // namespace qvremote
