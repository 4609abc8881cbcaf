#pragma once
// Command 28, discovery. Request body: 28, then "Find" (further bytes not interpreted). Reply
// body, 13 bytes: 28, "Find IP", a zero byte, then the station's configured interface address in
// network byte order (0.0.0.0 when the interface is automatic).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qv::ecom {

inline constexpr std::size_t kDiscoveryReplySize = 13;

std::vector<std::uint8_t> BuildDiscoveryBody();
// The body asks for discovery: command 28 followed by "Find".
bool IsDiscoveryBody(std::span<const std::uint8_t> body);

// The reply body for the interface address (host byte order), into out (13 bytes).
void PutDiscoveryReply(std::uint8_t* out, std::uint32_t interfaceAddress);
// False unless the body is a discovery reply; interfaceAddress in host byte order.
bool ParseDiscoveryReply(std::span<const std::uint8_t> body, std::uint32_t& interfaceAddress);

} // namespace qv::ecom
