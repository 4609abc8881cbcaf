/*
 * Builds ATA commands for SCSI pass-through and interprets what comes back, without talking to a
 * device or keeping state. RequestFor fills in the registers of a command and PassThroughCdb packs
 * them. For requests with wantRegisters set, RegistersFromSense looks for the returned registers
 * in the sense data, and SmartVerdict judges a SMART status from them.
 */
#include "AtaPassThrough.h"

namespace qv::hw {
namespace {

constexpr std::uint8_t kSmart = 0xB0;
constexpr std::uint8_t kSmartLbaMid = 0x4F;
constexpr std::uint8_t kSmartLbaHigh = 0xC2;
// The drive answers a status request with this pair in place of 4F/C2 once an attribute has passed
// its threshold.
constexpr std::uint8_t kSmartExceededMid = 0xF4;
constexpr std::uint8_t kSmartExceededHigh = 0x2C;

AtaRequest Smart(std::uint8_t feature, bool dataIn, bool registers) {
    AtaRequest r;
    r.command = kSmart;
    r.feature = feature;
    r.count = dataIn ? 1 : 0;
    r.lbaMid = kSmartLbaMid;
    r.lbaHigh = kSmartLbaHigh;
    r.dataIn = dataIn;
    r.wantRegisters = registers;
    return r;
}

} // namespace

AtaRequest RequestFor(AtaCommand command) {
    AtaRequest r;
    switch (command) {
    case AtaCommand::IdentifyDevice:
        r.command = 0xEC;
        r.count = 1;
        r.dataIn = true;
        return r;
    case AtaCommand::SmartEnable:
        return Smart(0xD8, false, false);
    case AtaCommand::SmartReadData:
        return Smart(0xD0, true, false);
    case AtaCommand::SmartReadThresholds:
        return Smart(0xD1, true, false);
    case AtaCommand::SmartReturnStatus:
        return Smart(0xDA, false, true);
    case AtaCommand::CheckPowerMode:
        r.command = 0xE5;
        r.wantRegisters = true;
        return r;
    case AtaCommand::StandbyImmediate:
        r.command = 0xE0;
        return r;
    }
    return r;
}

// Byte 1: the protocol (4 PIO data-in, 3 non-data) in bits 1..4. Byte 2: CK_COND (bit 5),
// T_DIR from the device (bit 3), BYT_BLOK (bit 2), T_LENGTH in the count field (2).
Cdb PassThroughCdb(const AtaRequest& r) {
    Cdb cdb{};
    cdb[0] = kAtaPassThrough16;
    cdb[1] = static_cast<std::uint8_t>((r.dataIn ? 4 : 3) << 1);
    // A data-in request gives 0x0E = 8 + 4 + 2; a register request gives 0x20, which asks for
    // sense data even when the command succeeds.
    cdb[2] = static_cast<std::uint8_t>((r.wantRegisters ? 0x20 : 0) | (r.dataIn ? 0x0E : 0));
    cdb[4] = r.feature;
    cdb[6] = r.count;
    cdb[8] = r.lbaLow;
    cdb[10] = r.lbaMid;
    cdb[12] = r.lbaHigh;
    cdb[14] = r.command;
    return cdb;
}

std::optional<AtaRegisters> RegistersFromSense(const std::uint8_t* sense, std::size_t length) {
    if (!sense || length < 8)
        return std::nullopt;
    // Bit 7 is not part of the response code, so 0xF0 counts as 0x70.
    const std::uint8_t code = sense[0] & 0x7F;
    if (code == 0x72 || code == 0x73) {
        // Descriptors follow the 8-byte header; the additional length is byte 7.
        const std::size_t end = std::min<std::size_t>(length, 8 + static_cast<std::size_t>(sense[7]));
        for (std::size_t at = 8; at + 2 <= end;) {
            // The length byte leaves out its own two header bytes; adding them makes each step at
            // least 2, so the walk ends even on zero lengths.
            const std::size_t size = 2 + static_cast<std::size_t>(sense[at + 1]);
            if (at + size > end)
                break;
            // A length byte of 12 gives size 14, which keeps d[13] in range.
            if (sense[at] == 0x09 && size >= 14) {
                const std::uint8_t* d = sense + at;
                return AtaRegisters{d[3], d[5], d[7], d[9], d[11], d[12], d[13]};
            }
            at += size;
        }
        return std::nullopt;
    }
    // Fixed format: "ATA pass through information available" (ASC 00h, ASCQ 1Dh).
    if ((code == 0x70 || code == 0x71) && length >= 14 && sense[12] == 0x00 && sense[13] == 0x1D)
        return AtaRegisters{sense[3], sense[6], sense[11], sense[10], sense[9], sense[5], sense[4]};
    return std::nullopt;
}

std::optional<int> SmartVerdict(const AtaRegisters& r) {
    if (r.lbaMid == kSmartLbaMid && r.lbaHigh == kSmartLbaHigh)
        return 0;
    if (r.lbaMid == kSmartExceededMid && r.lbaHigh == kSmartExceededHigh)
        return 1;
    // A mixed or unknown pair gives no verdict rather than a healthy one.
    return std::nullopt;
}

} // namespace qv::hw
