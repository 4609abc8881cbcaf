/*
 * Takes one datagram through the sender filter, the form check and the station list, then copies
 * its body into one of two zero-filled buffers and acts on the first byte. Command 7 goes to
 * ProcessDeviceAccess, a discovery body is answered with the interface address, and anything else
 * ends Silent. Both reply paths write their body behind the space kept for the header, and
 * PutReply fills in the header last, once the body size is known. The scratch memory is not
 * cleared between datagrams.
 */
#include "monitor/remote/service/EcomHandler.h"

#include "monitor/remote/wire/DeviceAccessBody.h"
#include "monitor/remote/wire/DiscoveryBody.h"

#include <algorithm>

namespace qv::ecom {

EcomHandler::EcomHandler(const EcomSettings& settings, EcomPeer& peer) : m_settings(settings), m_peer(peer) {}

bool EcomHandler::Admitted(std::uint32_t sender) const {
    return !m_settings.filter || sender == m_settings.server1 || sender == m_settings.server2;
}

bool EcomHandler::ReplyAllowed() const {
    const std::uint8_t options = m_request.header.options;
    const bool firstListedOnly =
        (options & kOptionFirstListedReplies) && (options & kOptionList) && !(options & kOptionListExcludes);
    if (!firstListedOnly)
        return true;
    // The count is tested first because ListEntry reads four bytes without checking the index.
    return m_request.ListCount() > 0 && m_request.ListEntry(0) == m_settings.interfaceAddress;
}

Handled EcomHandler::Handle(std::span<const std::uint8_t> datagram, std::uint32_t sender) {
    // Clearing both buffers keeps bytes of an earlier, longer body out of this one;
    // HandleDeviceAccess reads fixed offsets even when the body is shorter.
    m_command.fill(0);
    m_other.fill(0);
    m_bodyLength = 0;
    m_replySize = 0;
    m_replyDelayMs = 0;
    m_lastCheck = RequestCheck::Ok;
    if (!Admitted(sender))
        return Handled::Dropped;
    m_lastCheck = ParseRequest(datagram, m_request);
    if (m_lastCheck != RequestCheck::Ok)
        return Handled::Dropped;
    if (m_request.hasList) {
        const bool listed = m_request.Lists(m_settings.interfaceAddress);
        const bool excludes = m_request.header.options & kOptionListExcludes;
        // Equal means drop: not listed with the exclude bit clear, or listed with it set.
        if (listed == excludes)
            return Handled::Dropped;
    }

    const std::span<const std::uint8_t> body = m_request.body;
    m_bodyLength = body.size();
    const bool deviceAccess = !body.empty() && body[0] == kCommandDeviceAccess;
    std::copy(body.begin(), body.end(), deviceAccess ? m_command.begin() : m_other.begin());
    // An address ending in 200 waits 200 AND 127 = 72 ms; the automatic address 0 does not wait.
    if (m_request.header.options & kOptionDelayReply)
        m_replyDelayMs = static_cast<int>(m_settings.interfaceAddress & 0x7F);

    const bool mayReply = ReplyAllowed();
    if (deviceAccess)
        return HandleDeviceAccess(mayReply);
    if (IsDiscoveryBody(std::span(m_other).first(m_bodyLength)) && mayReply) {
        PutDiscoveryReply(m_reply.data() + kHeaderSize, m_settings.interfaceAddress);
        return PutReply(kDiscoveryReplySize);
    }
    return Handled::Silent;
}

Handled EcomHandler::HandleDeviceAccess(bool mayReply) {
    const bool replyRequested = m_command[kAccessReplyRequested] != 0;
    const std::uint16_t operation =
        static_cast<std::uint16_t>(m_command[kAccessOperation] | m_command[kAccessOperation + 1] << 8);
    // A read nobody will see is not carried out at all; a write always is.
    if ((operation != kOperationWrite) && !(mayReply && replyRequested))
        return Handled::Silent;
    ElementContext context{m_peer, m_ls};
    const std::size_t bodySize =
        ProcessDeviceAccess(m_command, m_bodyLength, context, m_reply.data() + kHeaderSize);
    if (!(mayReply && replyRequested))
        return Handled::Silent;
    return PutReply(bodySize);
}

Handled EcomHandler::PutReply(std::size_t bodySize) {
    PutHeader(m_reply.data(), Header{kReplyType, 0, 0, 0, static_cast<std::uint32_t>(bodySize)});
    m_replySize = kHeaderSize + bodySize;
    return Handled::Reply;
}

} // namespace qv::ecom
