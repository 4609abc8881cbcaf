/*
 * Turns replies into the text that is printed, without doing any output itself. FormatAccessReply
 * puts the element lines of a read in front of the result line, and the request decides how the
 * reply's bytes are divided and numbered. FormatDiscovery makes the one line of a discovery
 * answer.
 */
#include "tools/qvremote/RemoteOutput.h"

#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/DeviceCodes.h"

#include <cstdio>

namespace qvremote {
namespace {

using qv::ecom::AccessKind;

// Expects host byte order, highest byte first: 0x7F000001 gives 127.0.0.1.
std::string Dotted(std::uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
           std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

// A code without a symbol is shown in hexadecimal, a form the command line accepts as well.
std::string DeviceName(std::uint8_t code) {
    if (const char* symbol = qv::ecom::DeviceSymbol(code))
        return symbol;
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// The readings of these devices are signed.
bool Signed(std::uint8_t code) {
    return code == qv::ecom::kDeviceVlt || code == qv::ecom::kDeviceTmp;
}

std::string Elements(const Command& c, const qv::ecom::AccessReply& reply) {
    std::string out;
    const auto& a = c.access.address;
    const std::string device = DeviceName(a.device);
    const AccessKind kind = qv::ecom::AccessKindOf(c.access.unit, c.access.type);
    // The protocol counts 16-bit words, so a countDone of 6 means three 32-bit elements.
    const std::size_t done = kind == AccessKind::Dwords ? reply.countDone / 2u : reply.countDone;
    // Two limits hold: the count the reply reports and the bytes it really carries. An element is
    // printed when all its bytes are there, so a short reply gives fewer lines and no read past
    // the end.
    for (std::size_t k = 0;
         k < done &&
         qv::ecom::DataBytes(kind, kind == AccessKind::Dwords ? 2 * (k + 1) : k + 1) <= reply.data.size();
         ++k) {
        if (kind == AccessKind::Bits) {
            // The label counts from the starting bit, the data from the first bit delivered. With
            // start 30, element 3 has p = 33 and is labelled as bit 1 of the second word after the
            // first, yet is read from bit 3 of byte 0.
            const std::size_t p = a.startBit + k;
            const int bit = (reply.data[2 * (k / 16) + (k % 16) / 8] >> (k % 8)) & 1;
            out += device + " " + std::to_string(static_cast<std::uint16_t>(a.word + p / 16)) + "." +
                   std::to_string(p % 16) + ": " + std::to_string(bit) + "\n";
        } else if (kind == AccessKind::Words) {
            const std::uint16_t w = qv::ecom::LoadLE16(&reply.data[2 * k]);
            // For a signed device 0xD120 prints as -12000, for another as 53536; the hexadecimal
            // form is the same.
            const long shown = Signed(a.device) ? static_cast<std::int16_t>(w) : w;
            out += device + " " + std::to_string(a.word + k) + ": " + std::to_string(shown) + " (" +
                   Hex(w, 4) + ")\n";
        } else {
            const std::uint32_t d = qv::ecom::LoadLE32(&reply.data[4 * k]);
            // Each element covers two words, so the printed word numbers advance by two.
            out += device + " " + std::to_string(a.word + 2 * k) + ": " + std::to_string(d) + " (" +
                   Hex(d, 8) + ")\n";
        }
    }
    return out;
}

} // namespace

std::string FormatAccessReply(const Command& c, const qv::ecom::AccessReply& reply) {
    std::string out = c.verb == Verb::Read ? Elements(c, reply) : std::string();
    out += "result " + std::to_string(reply.result) + " (" + qv::ecom::ResultName(reply.result) + ")";
    if (c.verb == Verb::Read || c.verb == Verb::Write) {
        const bool dwords = qv::ecom::AccessKindOf(c.access.unit, c.access.type) == AccessKind::Dwords;
        // Halved as in Elements, so that both numbers of the line are in the operator's units.
        const std::size_t done = dwords ? reply.countDone / 2u : reply.countDone;
        out += ": " + std::to_string(done) + " of " + std::to_string(c.elements) + " done";
    }
    return out + "\n";
}

std::string FormatDiscovery(std::uint32_t from, std::uint32_t interfaceAddress) {
    return Dotted(from) + ": interface " + Dotted(interfaceAddress) + "\n";
}

} // namespace qvremote
