/*
 * Packs and unpacks the body of command 7, with its multi-byte fields in little-endian order.
 * BuildAccessBody writes a request at the fixed kAccess offsets, and ParseAccessReply reads a
 * reply from the same offsets, going only as far as the length stated in it allows. DeviceAddress
 * packs word, device and start bit into one 32-bit field, while AccessKindOf and DataBytes tell
 * which elements a unit and type select and how much data they take.
 */
#include "monitor/remote/wire/DeviceAccessBody.h"

#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/Datagram.h"

#include <algorithm>

namespace qv::ecom {

// 0x00051203 gives word 5, device 0x12 and start bit 3. Bits 5 to 7 of the field are discarded, so
// they do not survive a trip through From and Field.
DeviceAddress DeviceAddress::From(std::uint32_t field) {
    return DeviceAddress{static_cast<std::uint16_t>(field >> 16), static_cast<std::uint8_t>(field >> 8),
                         static_cast<std::uint8_t>(field & 0x1F)};
}

std::uint32_t DeviceAddress::Field() const {
    return static_cast<std::uint32_t>(word) << 16 | static_cast<std::uint32_t>(device) << 8 |
           (startBit & 0x1Fu);
}

AccessKind AccessKindOf(std::uint8_t unit, std::uint8_t type) {
    if (unit == kUnitBits)
        return type == 1 ? AccessKind::Bits : AccessKind::Unsupported;
    if (unit != kUnitWords)
        return AccessKind::Unsupported;
    switch (type) {
    case 1:
    case 3:
    case 5:
    case 6:
    case 7:
        return AccessKind::Words;
    case 2:
    case 4:
        return AccessKind::Dwords;
    default:
        return AccessKind::Unsupported;
    }
}

// Bits are rounded up to whole words: 17 bits take 2 * (32 / 16) = 4 bytes. For Dwords the count
// is in 16-bit words, and an odd last one is dropped: 5 gives 4 * 2 = 8 bytes.
std::size_t DataBytes(AccessKind kind, std::size_t count) {
    switch (kind) {
    case AccessKind::Bits:
        return 2 * ((count + 15) / 16);
    case AccessKind::Words:
        return 2 * count;
    case AccessKind::Dwords:
        return 4 * (count / 2);
    case AccessKind::Unsupported:
        break;
    }
    return 0;
}

std::vector<std::uint8_t> BuildAccessBody(const AccessRequest& request) {
    std::vector<std::uint8_t> body(kAccessData + request.data.size());
    body[0] = kCommandDeviceAccess;
    body[kAccessReplyRequested] = request.replyRequested ? 1 : 0;
    StoreLE16(&body[kAccessOperation], request.operation);
    StoreLE32(&body[kAccessEchoed], request.tag);
    StoreLE32(&body[kAccessAddress], request.address.Field());
    body[kAccessUnit] = request.unit;
    body[kAccessType] = request.type;
    StoreLE16(&body[kAccessCount], request.count);
    std::copy(request.data.begin(), request.data.end(), body.begin() + kAccessData);
    return body;
}

bool ParseAccessReply(std::span<const std::uint8_t> body, AccessReply& reply) {
    reply = AccessReply{};
    if (body.size() < kAccessLength + kShortReplyLength || body[0] != kCommandDeviceAccess)
        return false;
    reply.length = LoadLE32(&body[kAccessLength]);
    reply.result = static_cast<std::int32_t>(LoadLE32(&body[kAccessResult]));
    reply.tag = LoadLE32(&body[kAccessEchoed]);
    // The stated length counts from kAccessLength, not from the start of the body, so the bytes
    // before it are taken off before comparing.
    if (reply.length < kShortReplyLength || body.size() - kAccessLength < reply.length)
        return false;
    // A short reply ends here with result and tag; address, unit, type, count and data keep their
    // defaults.
    if (reply.length == kShortReplyLength)
        return true;
    if (reply.length < kWriteReplyLength)
        return false;
    reply.address = DeviceAddress::From(LoadLE32(&body[kAccessAddress]));
    reply.unit = body[kAccessUnit];
    reply.type = body[kAccessType];
    reply.countDone = LoadLE16(&body[kAccessCount]);
    // Data is whatever the stated length leaves beyond kReadReplyLength; at exactly that length it
    // is empty.
    if (reply.length >= kReadReplyLength)
        reply.data = body.subspan(kAccessData, reply.length - kReadReplyLength);
    return true;
}

} // namespace qv::ecom
