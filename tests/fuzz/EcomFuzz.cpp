// Fuzz target: one datagram through the remote service's request handler, as the service thread
// hands it over, for a station with an automatic interface and for one with a fixed interface,
// the server filter on and the sender admitted. The status record holds every kind of state and
// the fake window answers every kind of result. Besides the sanitizers' findings, a reply that is
// not a well-formed reply of the protocol is a finding.
#include "monitor/remote/service/EcomHandler.h"
#include "monitor/remote/wire/DeviceAccessBody.h"
#include "monitor/remote/wire/DiscoveryBody.h"
#include "tests/monitor/remote/FakeEcomPeer.h"

#include <cstdlib>

namespace {

qv::test::FakeEcomPeer& Peer() {
    static qv::test::FakeEcomPeer peer = [] {
        qv::test::FakeEcomPeer p;
        for (int i = 0; i < 16; ++i) {
            p.data.value[i] = static_cast<std::int16_t>(0x1111 * i);
            p.data.state[i] = i % 5; // read, failed, not monitored, switched off, and one never set
        }
        return p;
    }();
    return peer;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void HandleAs(qv::ecom::EcomHandler& handler, const std::uint8_t* data, std::size_t size,
              std::uint32_t sender) {
    using namespace qv::ecom;
    const Handled handled = handler.Handle(std::span(data, size), sender);
    if (handled != Handled::Reply)
        return;
    const auto reply = handler.Reply();
    Header header;
    std::span<const std::uint8_t> body;
    Check(ParseReply(reply, header, body) && body.size() == header.bodyLength &&
          reply.size() == 8 + body.size());
    Check(handler.ReplyDelayMs() >= 0 && handler.ReplyDelayMs() <= 127);
    if (body[0] == kCommandDeviceAccess) {
        AccessReply access;
        Check(ParseAccessReply(body, access) && access.length + kAccessLength == body.size());
        Check(access.data.size() <= kMaxReadData);
    } else {
        std::uint32_t address = 0;
        Check(ParseDiscoveryReply(body, address) && address == handler.Settings().interfaceAddress);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using qv::ecom::EcomHandler;
    using qv::ecom::EcomSettings;
    static EcomHandler automatic(EcomSettings{}, Peer());
    static EcomHandler fixed(EcomSettings{0x7F000001, true, 0x7F00000A, 0x7F00000B}, Peer());
    Peer().windowAnswer = size % 5;
    Peer().devFails = size % 7 == 0;
    Peer().writes.clear();
    HandleAs(automatic, data, size, 0x7F00000A);
    HandleAs(fixed, data, size, 0x7F00000B);
    return 0;
}
