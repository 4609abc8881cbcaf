#pragma once
// The ATA commands the backend sends to a disk, as SCSI ATA PASS-THROUGH (16) command blocks
// (SAT), and the ATA registers read back from the sense data. Only reading commands and the two
// that change a drive's state harmlessly (SMART ENABLE OPERATIONS, STANDBY IMMEDIATE) exist here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qv::hw {

enum class AtaCommand {
    IdentifyDevice,      // ECh, one sector in
    SmartEnable,         // B0h/D8h
    SmartReadData,       // B0h/D0h, one sector in
    SmartReadThresholds, // B0h/D1h, one sector in
    SmartReturnStatus,   // B0h/DAh, verdict in LBA mid/high
    CheckPowerMode,      // E5h, mode in the count register
    StandbyImmediate,    // E0h
};

struct AtaRequest {
    std::uint8_t command = 0;
    std::uint8_t feature = 0;
    std::uint8_t count = 0;
    std::uint8_t lbaLow = 0;
    std::uint8_t lbaMid = 0;
    std::uint8_t lbaHigh = 0;
    bool dataIn = false;        // one 512-byte sector from the drive
    bool wantRegisters = false; // the answer is in the registers (CK_COND)
};

AtaRequest RequestFor(AtaCommand command);

inline constexpr std::uint8_t kAtaPassThrough16 = 0x85;
using Cdb = std::array<std::uint8_t, 16>;
Cdb PassThroughCdb(const AtaRequest& request);

// The registers after a command, from descriptor (72h, ATA Status Return descriptor) or fixed
// (70h) format sense data; nullopt when the sense carries none.
struct AtaRegisters {
    std::uint8_t error = 0;
    std::uint8_t count = 0;
    std::uint8_t lbaLow = 0;
    std::uint8_t lbaMid = 0;
    std::uint8_t lbaHigh = 0;
    std::uint8_t device = 0;
    std::uint8_t status = 0;
};
std::optional<AtaRegisters> RegistersFromSense(const std::uint8_t* sense, std::size_t length);

inline constexpr std::uint8_t kAtaStatusError = 0x01;
inline constexpr std::uint8_t kAtaStatusFault = 0x20;

// SMART RETURN STATUS: 0 healthy, 1 a threshold exceeded; nullopt for any other answer.
std::optional<int> SmartVerdict(const AtaRegisters& r);

} // namespace qv::hw
