#pragma once
// Command 7 on the service's side: a read, write or check of a run of elements in one device,
// and the reply built from it. A read reads the elements one by one and a write writes them one
// by one; both stop at the first failing element, whose result the reply carries together with
// the number of elements done before it.
//
// Two limits keep every access inside the received body and the reply area:
//   - a read stops with 9511 before the first element whose data would pass the 2029 bytes the
//     reply can carry;
//   - a write whose count asks for more data than the body holds writes nothing: 9511, count
//     done 0.
#include "monitor/remote/service/DeviceMap.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace qv::ecom {

// The room for a reply body: offsets 0 to 23, then the reply area.
inline constexpr std::size_t kAccessReplyBodySize = kAccessLength + kReplyArea;

// Processes the request body (the command buffer: bodyLength bytes received, zero after them)
// and writes the reply body into reply (kAccessReplyBodySize bytes). Returns the reply body's
// length: 24 + the reply data length.
std::size_t ProcessDeviceAccess(std::span<const std::uint8_t> commandBuffer, std::size_t bodyLength,
                                ElementContext& context, std::uint8_t* reply);

} // namespace qv::ecom
