#pragma once
// The body of command 7, device access; every multi-byte field little-endian.
//
//   offset  size  request                              reply
//   0       1     command 7                            7
//   1       2     not interpreted                      0
//   3       1     reply requested (0 = no reply)       0
//   4       2     operation: 5 read, 6 write, 13 check 0
//   6       18    not interpreted                      copied from the request
//   24      4     not interpreted                      reply data length from this offset on
//   28      4     not interpreted                      result code
//   32      4     device address: bits 0-4 starting bit, 8-15 device code, 16-31 word number
//   36      1     access unit: 0 bits, 1 words         copied
//   37      1     data type                            copied
//   38      2     count                                count done
//   40      n     data to write                        data read
//
// Bits travel as 16-bit words (bit k in bit k mod 16 of word k / 16), words and 32-bit words
// one after the other. Reply data length: read 19 + N (the 16-byte access header, N data bytes,
// 3 zero bytes), write 16, check and unknown operations 8.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qv::ecom {

inline constexpr std::uint16_t kOperationRead = 5;
inline constexpr std::uint16_t kOperationWrite = 6;
inline constexpr std::uint16_t kOperationCheck = 13;

inline constexpr std::size_t kAccessReplyRequested = 3;
inline constexpr std::size_t kAccessOperation = 4;
inline constexpr std::size_t kAccessEchoed = 6; // 18 bytes echoed by the reply
inline constexpr std::size_t kAccessEchoedSize = 18;
inline constexpr std::size_t kAccessLength = 24;
inline constexpr std::size_t kAccessResult = 28;
inline constexpr std::size_t kAccessAddress = 32;
inline constexpr std::size_t kAccessUnit = 36;
inline constexpr std::size_t kAccessType = 37;
inline constexpr std::size_t kAccessCount = 38;
inline constexpr std::size_t kAccessData = 40;

// Reply data lengths (from offset 24 on).
inline constexpr std::uint32_t kReadReplyLength = 19; // + data bytes
inline constexpr std::uint32_t kWriteReplyLength = 16;
inline constexpr std::uint32_t kShortReplyLength = 8;
// The room for reply data from offset 24 on: the 16-byte access header, at most 2029 data bytes
// and the 3 trailing zero bytes.
inline constexpr std::size_t kReplyArea = 2048;
inline constexpr std::size_t kMaxReadData = kReplyArea - kReadReplyLength;

// The device address field.
struct DeviceAddress {
    std::uint16_t word = 0;
    std::uint8_t device = 0;
    std::uint8_t startBit = 0; // 0 to 31

    static DeviceAddress From(std::uint32_t field);
    std::uint32_t Field() const;
};

enum class AccessKind { Bits, Words, Dwords, Unsupported };
inline constexpr std::uint8_t kUnitBits = 0;
inline constexpr std::uint8_t kUnitWords = 1;

// Data type 1 with unit 0: bits; types 1, 3, 5, 6, 7 with unit 1: 16-bit words; 2 and 4 with
// unit 1: 32-bit words (the count then counts 16-bit words); anything else is not supported.
AccessKind AccessKindOf(std::uint8_t unit, std::uint8_t type);

// Data bytes of count elements of the kind: bits 2 * ceil(count / 16), words 2 * count, 32-bit
// words 4 * (count / 2).
std::size_t DataBytes(AccessKind kind, std::size_t count);

// A device-access request as the client sends it.
struct AccessRequest {
    std::uint16_t operation = kOperationRead;
    bool replyRequested = true;
    DeviceAddress address;
    std::uint8_t unit = kUnitWords;
    std::uint8_t type = 1;
    std::uint16_t count = 0;
    std::vector<std::uint8_t> data; // write data, packed
    // Goes into offsets 6 to 9, which the service echoes: lets a station match replies.
    std::uint32_t tag = 0;
};
std::vector<std::uint8_t> BuildAccessBody(const AccessRequest& request);

// A device-access reply as the client reads it.
struct AccessReply {
    std::uint32_t length = 0;
    std::int32_t result = 0;
    DeviceAddress address;
    std::uint8_t unit = 0;
    std::uint8_t type = 0;
    std::uint16_t countDone = 0;
    std::span<const std::uint8_t> data; // read replies only
    std::uint32_t tag = 0;              // the request's, echoed
};
// False when the body is not a command-7 reply or its length field disagrees with the body.
bool ParseAccessReply(std::span<const std::uint8_t> body, AccessReply& reply);

} // namespace qv::ecom
