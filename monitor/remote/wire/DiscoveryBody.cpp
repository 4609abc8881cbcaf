/*
 * Builds and recognises the bodies of the discovery exchange: the asking side builds a request and
 * parses the reply, while the answering side tests the request and fills in the reply.
 */
#include "monitor/remote/wire/DiscoveryBody.h"

#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/Datagram.h"

#include <cstring>

namespace qv::ecom {
namespace {
constexpr char kFind[] = "Find";         // 4 characters after the command
// The literal's own terminator is the zero byte, so copying or comparing 8 bytes covers both; the
// address then starts at 1 + 8 = 9.
constexpr char kFindReply[] = "Find IP"; // 7 characters and a zero byte after the command
} // namespace

std::vector<std::uint8_t> BuildDiscoveryBody() {
    return {kCommandDiscovery, 'F', 'i', 'n', 'd'};
}

bool IsDiscoveryBody(std::span<const std::uint8_t> body) {
    return body.size() >= 5 && body[0] == kCommandDiscovery && std::memcmp(&body[1], kFind, 4) == 0;
}

void PutDiscoveryReply(std::uint8_t* out, std::uint32_t interfaceAddress) {
    out[0] = kCommandDiscovery;
    std::memcpy(out + 1, kFindReply, 8);
    StoreBE32(out + 9, interfaceAddress);
}

bool ParseDiscoveryReply(std::span<const std::uint8_t> body, std::uint32_t& interfaceAddress) {
    if (body.size() < kDiscoveryReplySize || body[0] != kCommandDiscovery ||
        std::memcmp(&body[1], kFindReply, 8) != 0)
        return false;
    interfaceAddress = LoadBE32(&body[9]);
    return true;
}

} // namespace qv::ecom
