#pragma once
// The request handler of the remote service: everything the service does with one received
// datagram, from the server filter to the reply it sends, without the socket and the thread
// around it (CEcom), so tests and the fuzz target can drive it directly.
//
// Checks, in order; a datagram failing one is dropped without reply:
//   1. server filter on: the sender must be server 1 or server 2;
//   2. at least 9 bytes, type 0x42, flag bits 7 and 6 clear, a list of at most 256 entries and a
//      body of at most 2048 bytes, both within the bytes received;
//   3. with a list: the station (its configured interface address, 0.0.0.0 when automatic) must
//      be listed, or with option bit 1 must not be.
// Reply gate: no reply when option bits 0 and 2 are set, bit 1 is clear and the list is empty or
// does not name this station first. Reply delay: with option bit 3, (last number of the
// interface address AND 127) milliseconds before the reply.
#include "monitor/remote/service/DeviceAccess.h"
#include "monitor/remote/wire/Datagram.h"

#include <array>
#include <cstdint>
#include <span>

namespace qv::ecom {

// The service's settings, addresses in host byte order.
struct EcomSettings {
    std::uint32_t interfaceAddress = 0; // 0: automatic
    bool filter = false;
    std::uint32_t server1 = 0;
    std::uint32_t server2 = 0;
};

enum class Handled {
    Dropped, // failed a check: nothing done
    Silent,  // handled, no reply to send
    Reply,   // handled; send Reply() after ReplyDelayMs()
};

class EcomHandler {
public:
    EcomHandler(const EcomSettings& settings, EcomPeer& peer);

    // One datagram from sender (host byte order).
    Handled Handle(std::span<const std::uint8_t> datagram, std::uint32_t sender);

    // The reply of the last Handle that returned Reply.
    std::span<const std::uint8_t> Reply() const { return {m_reply.data(), m_replySize}; }
    // The wait before that reply (0 without option bit 3).
    int ReplyDelayMs() const { return m_replyDelayMs; }
    // Why the last datagram was dropped by its form (Ok when it passed the form checks).
    RequestCheck LastCheck() const { return m_lastCheck; }

    const EcomSettings& Settings() const { return m_settings; }
    LsMemory& Ls() { return m_ls; }

private:
    bool Admitted(std::uint32_t sender) const;
    bool ReplyAllowed() const;
    Handled HandleDeviceAccess(bool mayReply);
    Handled PutReply(std::size_t bodySize);

    EcomSettings m_settings;
    EcomPeer& m_peer;
    RequestView m_request;
    RequestCheck m_lastCheck = RequestCheck::Ok;
    // Bodies of the datagram being handled, zero past the bytes received: command 7 replies echo
    // from the command buffer.
    std::array<std::uint8_t, kMaxBody> m_command{};
    std::array<std::uint8_t, kMaxBody> m_other{};
    std::size_t m_bodyLength = 0;
    LsMemory m_ls{};
    std::array<std::uint8_t, kHeaderSize + kAccessReplyBodySize> m_reply{};
    std::size_t m_replySize = 0;
    int m_replyDelayMs = 0;
};

} // namespace qv::ecom
