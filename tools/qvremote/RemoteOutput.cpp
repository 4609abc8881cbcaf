#include "tools/qvremote/RemoteOutput.h"

#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/DeviceCodes.h"
#include "tools/common/JsonLine.h"

#include <cstdio>

namespace qvremote {
namespace {

using qv::ecom::AccessKind;
using qv::tools::JsonLine;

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

// One element read: its text line, or its JSON object.
std::string Element(bool json, const std::string& device, const std::string& word, int bit, long value,
                    const std::string& hex) {
    if (json) {
        JsonLine line;
        line.Add("device", device).Add("word", std::stoi(word));
        if (bit >= 0)
            line.Add("bit", bit);
        line.Add("value", static_cast<std::int64_t>(value));
        if (!hex.empty())
            line.Add("hex", hex);
        return line.Text() + "\n";
    }
    return device + " " + word + (bit >= 0 ? "." + std::to_string(bit) : "") + ": " + std::to_string(value) +
           (hex.empty() ? "" : " (" + hex + ")") + "\n";
}

std::string Elements(const Command& c, const qv::ecom::AccessReply& reply) {
    std::string out;
    const auto& a = c.access.address;
    const std::string device = DeviceName(a.device);
    const AccessKind kind = qv::ecom::AccessKindOf(c.access.unit, c.access.type);
    const std::size_t done = kind == AccessKind::Dwords ? reply.countDone / 2u : reply.countDone;
    for (std::size_t k = 0;
         k < done &&
         qv::ecom::DataBytes(kind, kind == AccessKind::Dwords ? 2 * (k + 1) : k + 1) <= reply.data.size();
         ++k) {
        if (kind == AccessKind::Bits) {
            const std::size_t p = a.startBit + k;
            const int bit = (reply.data[2 * (k / 16) + (k % 16) / 8] >> (k % 8)) & 1;
            out += Element(c.json, device, std::to_string(static_cast<std::uint16_t>(a.word + p / 16)),
                           static_cast<int>(p % 16), bit, "");
        } else if (kind == AccessKind::Words) {
            const std::uint16_t w = qv::ecom::LoadLE16(&reply.data[2 * k]);
            const long shown = Signed(a.device) ? static_cast<std::int16_t>(w) : w;
            out += Element(c.json, device, std::to_string(a.word + k), -1, shown, Hex(w, 4));
        } else {
            const std::uint32_t d = qv::ecom::LoadLE32(&reply.data[4 * k]);
            out +=
                Element(c.json, device, std::to_string(a.word + 2 * k), -1, static_cast<long>(d), Hex(d, 8));
        }
    }
    return out;
}

} // namespace

std::string FormatAccessReply(const Command& c, const qv::ecom::AccessReply& reply) {
    std::string out = c.verb == Verb::Read ? Elements(c, reply) : std::string();
    const bool counted = c.verb == Verb::Read || c.verb == Verb::Write;
    const bool dwords = qv::ecom::AccessKindOf(c.access.unit, c.access.type) == AccessKind::Dwords;
    const std::size_t done = dwords ? reply.countDone / 2u : reply.countDone;
    if (c.json) {
        JsonLine line;
        line.Add("result", static_cast<std::int64_t>(reply.result))
            .Add("result_name", qv::ecom::ResultName(reply.result));
        if (counted)
            line.Add("done", static_cast<std::int64_t>(done))
                .Add("of", static_cast<std::int64_t>(c.elements));
        return out + line.Text() + "\n";
    }
    out += "result " + std::to_string(reply.result) + " (" + qv::ecom::ResultName(reply.result) + ")";
    if (counted)
        out += ": " + std::to_string(done) + " of " + std::to_string(c.elements) + " done";
    return out + "\n";
}

std::string FormatDiscovery(std::uint32_t from, std::uint32_t interfaceAddress, bool json) {
    if (json)
        return JsonLine().Add("station", Dotted(from)).Add("interface", Dotted(interfaceAddress)).Text() +
               "\n";
    return Dotted(from) + ": interface " + Dotted(interfaceAddress) + "\n";
}

// Expects host byte order, highest byte first: 0x7F000001 gives 127.0.0.1.
std::string Dotted(std::uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
           std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

} // namespace qvremote
