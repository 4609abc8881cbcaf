#pragma once
// The datagram of the remote protocol: an 8-byte header, for requests an optional list of
// destination stations, then the body. Requests carry type 0x42 ("B"), replies 0x62 ("b").
//
//   byte 0      type
//   byte 1      flags: in a request bits 7 and 6 must be 0, the others are not interpreted
//   byte 2      options (requests): bit 0 a list follows, bit 1 the list names stations that must
//               not act, bit 2 only the first listed station replies, bit 3 delay the reply
//   byte 3      not interpreted
//   bytes 4-7   body length, big-endian
//   list        (option bit 0) count, big-endian, at most 256, then count IPv4 addresses in
//               network byte order
//   body        body length bytes; its first byte is the command
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Addresses are numbers in host byte order throughout (1.2.3.4 is 0x01020304); the wire carries
// them in network byte order.

namespace qv::ecom {

inline constexpr std::size_t kHeaderSize = 8;
// The largest datagram the service receives, and the largest body it takes.
inline constexpr std::size_t kMaxDatagram = 2048;
inline constexpr std::size_t kMaxBody = 2048;
inline constexpr std::uint32_t kMaxListCount = 256;

inline constexpr std::uint8_t kRequestType = 0x42;
inline constexpr std::uint8_t kReplyType = 0x62;
inline constexpr std::uint8_t kReservedFlags = 0xC0;

inline constexpr std::uint8_t kOptionList = 0x01;
inline constexpr std::uint8_t kOptionListExcludes = 0x02;
inline constexpr std::uint8_t kOptionFirstListedReplies = 0x04;
inline constexpr std::uint8_t kOptionDelayReply = 0x08;

inline constexpr std::uint8_t kCommandDeviceAccess = 7;
inline constexpr std::uint8_t kCommandDiscovery = 28;

struct Header {
    std::uint8_t type = 0;
    std::uint8_t flags = 0;
    std::uint8_t options = 0;
    std::uint8_t spare = 0;
    std::uint32_t bodyLength = 0;
};

void PutHeader(std::uint8_t* out, const Header& header);
Header GetHeader(const std::uint8_t* in);

// Why a received request is dropped; Ok when it is well formed.
enum class RequestCheck {
    Ok,
    TooShort,      // fewer than 9 bytes
    NotRequest,    // type byte not 0x42
    ReservedFlags, // flag bit 7 or 6 set
    ListTooLong,   // list count above 256
    ListPastEnd,   // the list runs past the bytes received
    BodyTooLong,   // body length above 2048
    BodyPastEnd,   // the body runs past the bytes received
};

// A well-formed request; list and body point into the received bytes.
struct RequestView {
    Header header;
    bool hasList = false;
    std::span<const std::uint8_t> list; // 4 bytes per entry, as received
    std::span<const std::uint8_t> body;

    std::size_t ListCount() const { return list.size() / 4; }
    // Entry i in host byte order (1.2.3.4 is 0x01020304).
    std::uint32_t ListEntry(std::size_t i) const;
    // The list holds the address (host byte order).
    bool Lists(std::uint32_t address) const;
};

// Checks the received bytes and splits them; reads nothing past them.
RequestCheck ParseRequest(std::span<const std::uint8_t> datagram, RequestView& out);

// A request datagram (the client's side). The list (addresses in host byte order) is sent when
// options has kOptionList.
std::vector<std::uint8_t> BuildRequest(std::uint8_t options, std::span<const std::uint32_t> list,
                                       std::span<const std::uint8_t> body, std::uint8_t flags = 0);

// A reply datagram as the client checks it: type 0x62 and the whole body present.
bool ParseReply(std::span<const std::uint8_t> datagram, Header& header, std::span<const std::uint8_t>& body);

} // namespace qv::ecom
