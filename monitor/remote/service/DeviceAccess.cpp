/*
 * Answers a device command by filling a reply body from the request body. ProcessDeviceAccess
 * settles the operation first, then Prepare decodes the access and finds the device's accessors,
 * and ReadRun or WriteRun steps through the elements with them. Their Run, a result and a count
 * done, goes into the header that PutAccessHeader writes, so a partial run still reports how far
 * it came. The reply is zeroed at the start, and the bit packing of reads depends on that.
 */
#include "monitor/remote/service/DeviceAccess.h"

#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/Datagram.h"
#include "monitor/remote/wire/DeviceCodes.h"

#include <algorithm>
#include <cstring>

namespace qv::ecom {
namespace {

struct Run {
    std::int32_t result = kResultOk;
    std::uint32_t done = 0; // elements; 32-bit words count as two
};

struct Access {
    AccessKind kind;
    DeviceAddress address;
    std::uint16_t count;
    const DeviceAccessors* device;
};

// The access's kind and device, or the result that refuses it before any element.
std::int32_t Prepare(std::span<const std::uint8_t> body, Access& access) {
    access.kind = AccessKindOf(body[kAccessUnit], body[kAccessType]);
    access.address = DeviceAddress::From(LoadLE32(&body[kAccessAddress]));
    access.count = LoadLE16(&body[kAccessCount]);
    access.device = FindDevice(access.address.device);
    // An unsupported kind wins over an unknown device when both apply.
    if (access.kind == AccessKind::Unsupported)
        return kResultUnsupported;
    if (!access.device)
        return kResultUnknownDevice;
    return kResultOk;
}

// Bit k of a run: word (start word + p / 16) in 16-bit arithmetic, bit p mod 16, p = start bit + k.
std::uint32_t BitWord(const DeviceAddress& a, std::uint32_t k) {
    // With start word 2 and start bit 14, k = 3 gives 17 / 16 = 1, so word 3, and BitNumber gives
    // bit 1.
    return static_cast<std::uint16_t>(a.word + (a.startBit + k) / 16);
}
int BitNumber(const DeviceAddress& a, std::uint32_t k) {
    return static_cast<int>((a.startBit + k) % 16);
}

Run ReadRun(const Access& a, ElementContext& context, std::uint8_t* data) {
    Run run;
    const DeviceAccessors& d = *a.device;
    // A device that does not offer this kind of access has a null accessor, which must be caught
    // before the loop calls it.
    const bool served = a.kind == AccessKind::Bits    ? d.readBit != nullptr
                        : a.kind == AccessKind::Words ? d.readWord != nullptr
                                                      : d.readDword != nullptr;
    if (!served)
        return Run{kResultUnsupported, 0};
    // For 32-bit access the count is in words, so an odd one loses its last word: 5 gives two
    // elements and a done count of 4.
    const std::uint32_t elements = a.kind == AccessKind::Dwords ? a.count / 2u : a.count;
    for (std::uint32_t k = 0; k < elements; ++k) {
        // Sizes the data with element k included before its accessor runs; the elements already
        // read are still returned with the error.
        if (DataBytes(a.kind, a.kind == AccessKind::Dwords ? 2 * (k + 1) : k + 1) > kMaxReadData)
            return Run{kResultOutOfRange, run.done};
        std::int32_t result = kResultOk;
        if (a.kind == AccessKind::Bits) {
            bool bit = false;
            result = d.readBit(context, BitWord(a.address, k), BitNumber(a.address, k), bit);
            // Bits fill each byte from the lowest up: k = 19 goes to byte 2, mask 0x08. Only ones
            // are stored, so the area must be zero beforehand.
            if (result == kResultOk && bit)
                data[2 * (k / 16) + (k % 16) / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
        } else if (a.kind == AccessKind::Words) {
            std::uint16_t word = 0;
            result = d.readWord(context, a.address.word + k, word);
            if (result == kResultOk)
                StoreLE16(data + 2 * k, word);
        } else {
            std::uint32_t dword = 0;
            result = d.readDword(context, a.address.word + 2 * k, dword);
            if (result == kResultOk)
                StoreLE32(data + 4 * k, dword);
        }
        if (result != kResultOk)
            return Run{result, run.done};
        run.done += a.kind == AccessKind::Dwords ? 2 : 1;
    }
    return run;
}

Run WriteRun(const Access& a, ElementContext& context, const std::uint8_t* data, std::size_t dataBytes) {
    Run run;
    const DeviceAccessors& d = *a.device;
    const bool served = a.kind == AccessKind::Bits    ? d.writeBit != nullptr
                        : a.kind == AccessKind::Words ? d.writeWord != nullptr
                                                      : d.writeDword != nullptr;
    if (!served)
        return Run{kResultUnsupported, 0};
    // Checked for the whole run before the first write, so a body that is too short changes
    // nothing.
    if (DataBytes(a.kind, a.count) > dataBytes)
        return Run{kResultOutOfRange, 0};
    const std::uint32_t elements = a.kind == AccessKind::Dwords ? a.count / 2u : a.count;
    for (std::uint32_t k = 0; k < elements; ++k) {
        std::int32_t result = kResultOk;
        if (a.kind == AccessKind::Bits) {
            // Same layout as in ReadRun: k = 19 is bit 3 of the 16-bit word at byte 2.
            const bool bit = (LoadLE16(data + 2 * (k / 16)) >> (k % 16)) & 1;
            result = d.writeBit(context, BitWord(a.address, k), BitNumber(a.address, k), bit);
        } else if (a.kind == AccessKind::Words) {
            result = d.writeWord(context, a.address.word + k, LoadLE16(data + 2 * k));
        } else {
            result = d.writeDword(context, a.address.word + 2 * k, LoadLE32(data + 4 * k));
        }
        // Elements written before the failing one stay written; the done count tells the sender
        // how many.
        if (result != kResultOk)
            return Run{result, run.done};
        run.done += a.kind == AccessKind::Dwords ? 2 : 1;
    }
    return run;
}

std::size_t PutShortReply(std::uint8_t* reply, std::int32_t result) {
    StoreLE32(reply + kAccessLength, kShortReplyLength);
    StoreLE32(reply + kAccessResult, static_cast<std::uint32_t>(result));
    return kAccessLength + kShortReplyLength;
}

// The access header of a read or write reply: length, result, the request's address, unit and
// type, and the count done.
void PutAccessHeader(std::uint8_t* reply, std::span<const std::uint8_t> body, std::uint32_t length,
                     const Run& run) {
    StoreLE32(reply + kAccessLength, length);
    StoreLE32(reply + kAccessResult, static_cast<std::uint32_t>(run.result));
    // One copy takes the four address bytes together with the unit and type bytes, which relies on
    // the three fields being adjacent.
    std::memcpy(reply + kAccessAddress, &body[kAccessAddress], 6);
    StoreLE16(reply + kAccessCount, static_cast<std::uint16_t>(run.done));
}

} // namespace

std::size_t ProcessDeviceAccess(std::span<const std::uint8_t> body, std::size_t bodyLength,
                                ElementContext& context, std::uint8_t* reply) {
    std::memset(reply, 0, kAccessReplyBodySize);
    reply[0] = kCommandDeviceAccess;
    std::memcpy(reply + kAccessEchoed, &body[kAccessEchoed], kAccessEchoedSize);

    const std::uint16_t operation = LoadLE16(&body[kAccessOperation]);
    if (operation == kOperationCheck)
        return PutShortReply(reply, kResultOk);
    if (operation != kOperationRead && operation != kOperationWrite)
        return PutShortReply(reply, kResultUnknownOperation);

    Access access{};
    Run run;
    run.result = Prepare(body, access);
    std::uint8_t* data = reply + kAccessData;
    if (operation == kOperationRead) {
        if (run.result == kResultOk)
            run = ReadRun(access, context, data);
        // Sized by the count done, not the count asked for, so a refused or broken-off read
        // carries no data for the missing elements.
        const auto length = static_cast<std::uint32_t>(kReadReplyLength + DataBytes(access.kind, run.done));
        PutAccessHeader(reply, body, length, run);
        return kAccessLength + length;
    }
    if (run.result == kResultOk) {
        // The test keeps the unsigned subtraction from wrapping when the body ends within the
        // header; the smaller of the two sizes then keeps WriteRun inside the buffer.
        const std::size_t dataBytes = bodyLength > kAccessData ? bodyLength - kAccessData : 0;
        run = WriteRun(access, context, body.data() + kAccessData,
                       std::min(dataBytes, body.size() - kAccessData));
    }
    PutAccessHeader(reply, body, kWriteReplyLength, run);
    return kAccessLength + kWriteReplyLength;
}

} // namespace qv::ecom
