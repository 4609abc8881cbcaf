/*
 * Splits and builds the datagrams of both directions. ParseRequest moves one offset over header,
 * optional list and body, and checks each length against the bytes left before taking a view, so
 * nothing is copied and the views last only as long as the received bytes. BuildRequest lays out
 * the same parts from the client's side, and ParseReply takes apart a reply, which has no list.
 */
#include "monitor/remote/wire/Datagram.h"

#include "monitor/remote/wire/ByteOrder.h"

#include <algorithm>

namespace qv::ecom {

void PutHeader(std::uint8_t* out, const Header& header) {
    out[0] = header.type;
    out[1] = header.flags;
    out[2] = header.options;
    out[3] = header.spare;
    StoreBE32(out + 4, header.bodyLength);
}

Header GetHeader(const std::uint8_t* in) {
    return Header{in[0], in[1], in[2], in[3], LoadBE32(in + 4)};
}

// The index is not checked; callers keep it below ListCount().
std::uint32_t RequestView::ListEntry(std::size_t i) const {
    return LoadBE32(list.data() + 4 * i);
}

bool RequestView::Lists(std::uint32_t address) const {
    for (std::size_t i = 0; i < ListCount(); ++i) {
        if (ListEntry(i) == address)
            return true;
    }
    return false;
}

// On any result but Ok, out may be partly filled, for example with a header but no body, so the
// result has to be looked at first. Bytes after the body are ignored.
RequestCheck ParseRequest(std::span<const std::uint8_t> datagram, RequestView& out) {
    out = RequestView{};
    if (datagram.size() < kHeaderSize + 1)
        return RequestCheck::TooShort;
    out.header = GetHeader(datagram.data());
    if (out.header.type != kRequestType)
        return RequestCheck::NotRequest;
    if (out.header.flags & kReservedFlags)
        return RequestCheck::ReservedFlags;
    std::size_t at = kHeaderSize;
    if (out.header.options & kOptionList) {
        out.hasList = true;
        // The offset never exceeds the size here, since at least 9 bytes arrived and 8 are used;
        // the unsigned difference therefore cannot wrap. The later differences rest on the check
        // before each advance.
        if (datagram.size() - at < 4)
            return RequestCheck::ListPastEnd;
        const std::uint32_t count = LoadBE32(datagram.data() + at);
        at += 4;
        if (count > kMaxListCount)
            return RequestCheck::ListTooLong;
        if (datagram.size() - at < 4 * std::size_t{count})
            return RequestCheck::ListPastEnd;
        out.list = datagram.subspan(at, 4 * std::size_t{count});
        at += out.list.size();
    }
    if (out.header.bodyLength > kMaxBody)
        return RequestCheck::BodyTooLong;
    if (datagram.size() - at < out.header.bodyLength)
        return RequestCheck::BodyPastEnd;
    out.body = datagram.subspan(at, out.header.bodyLength);
    return RequestCheck::Ok;
}

std::vector<std::uint8_t> BuildRequest(std::uint8_t options, std::span<const std::uint32_t> list,
                                       std::span<const std::uint8_t> body, std::uint8_t flags) {
    const bool withList = options & kOptionList;
    // Two addresses and a 5-byte body give 8 + 4 + 8 + 5 = 25 bytes; without the list option the
    // addresses add nothing, even if some are passed.
    std::vector<std::uint8_t> out(kHeaderSize + (withList ? 4 + 4 * list.size() : 0) + body.size());
    PutHeader(out.data(), Header{kRequestType, flags, options, 0, static_cast<std::uint32_t>(body.size())});
    std::size_t at = kHeaderSize;
    if (withList) {
        StoreBE32(out.data() + at, static_cast<std::uint32_t>(list.size()));
        at += 4;
        for (std::uint32_t address : list) {
            StoreBE32(out.data() + at, address);
            at += 4;
        }
    }
    std::copy(body.begin(), body.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
}

bool ParseReply(std::span<const std::uint8_t> datagram, Header& header, std::span<const std::uint8_t>& body) {
    if (datagram.size() < kHeaderSize)
        return false;
    header = GetHeader(datagram.data());
    // The size check above keeps this subtraction from wrapping. On false, header may already be
    // overwritten while body is left as it was.
    if (header.type != kReplyType || datagram.size() - kHeaderSize < header.bodyLength)
        return false;
    body = datagram.subspan(kHeaderSize, header.bodyLength);
    return true;
}

} // namespace qv::ecom
