/*
 * Turns the words of the command line into a Command ready to send, or into a message saying what
 * is wrong. ParseArgs walks the words once, puts options into the Command or into Options and
 * collects the rest as positional words; Build then takes the verb from the first of these and
 * fills the access request. Options may therefore stand before, between or after the positional
 * words, and whether they suit the verb is tested at the end of Build. The steps Build calls
 * return an empty string for success, so the first failing step decides what the operator reads.
 */
#include "tools/qvremote/RemoteArgs.h"

#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/DeviceCodes.h"

#include <arpa/inet.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace qvremote {
namespace {

using qv::ecom::AccessRequest;

// A decimal or 0x hexadecimal number within [low, high], the whole text.
std::optional<long long> Number(const std::string& text, long long low, long long high) {
    if (text.empty())
        return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    // The base is chosen here because strtoll's own detection would read 010 as octal; here it is
    // ten. A bare 0x and a negative -0x10 are parsed as decimal, stop at the x and are refused
    // below.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long long value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // Trailing characters, overflow and values outside the range all fail. The test for a leading
    // blank is needed because strtoll would skip it silently.
    if (errno != 0 || *end != '\0' || value < low || value > high ||
        std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    return value;
}

// inet_pton takes the full dotted form with four numbers and no host names. The result is turned
// into host byte order, which Command uses throughout.
std::optional<std::uint32_t> Address(const std::string& text) {
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1)
        return std::nullopt;
    return ntohl(a.s_addr);
}

// Symbols go first, then numbers, so 0x5A and 90 give the same code. A number needs no known
// symbol to be accepted.
std::optional<std::uint8_t> Device(const std::string& text) {
    if (const auto code = qv::ecom::DeviceCode(text))
        return code;
    if (const auto n = Number(text, 0, 255))
        return static_cast<std::uint8_t>(*n);
    return std::nullopt;
}

// A Parsed without a command is what tells the caller of the failure; the message alone does not.
Parsed Fail(const std::string& message) {
    return Parsed{std::nullopt, message};
}

// Settings that cannot be applied until the verb and its arguments are known. bitsStart is
// optional because 0 is a valid starting bit and must differ from no --bits at all.
struct Options {
    std::vector<std::string> positional;
    std::optional<int> bitsStart;
    bool dwords = false;
    bool force = false;
};

// The access of read and write: device, word and the kind the options ask for.
std::string SetAccess(Command& c, const Options& o, const std::string& device, const std::string& word) {
    const auto code = Device(device);
    if (!code)
        return "unknown device '" + device +
               "' (LS, QV, VLT, FAN, TMP, DIN, DOUT, ALM, LAMP, RST, ERR, ERRM or a code)";
    const auto w = Number(word, 0, 0xFFFF);
    if (!w)
        return "word '" + word + "' is not a number from 0 to 65535";
    if (o.bitsStart && o.dwords)
        return "--bits and --dwords exclude each other";
    // Without --bits the starting bit is 0, and the unit below tells whether it counts. The
    // operation is left to Build, which knows the verb.
    c.access.address = {static_cast<std::uint16_t>(*w), *code,
                        static_cast<std::uint8_t>(o.bitsStart.value_or(0))};
    c.access.unit = o.bitsStart ? qv::ecom::kUnitBits : qv::ecom::kUnitWords;
    c.access.type = o.dwords ? 2 : 1;
    return {};
}

// Packs the values in the order given, as bits, 16-bit or 32-bit words. A bad value ends the work
// with a message, and ParseArgs then drops the half-filled command.
std::string SetWriteData(Command& c, const Options& o, const std::vector<std::string>& values) {
    const bool bits = o.bitsStart.has_value();
    // Bits travel in whole 16-bit words, rounded up: 1 to 16 values take 2 bytes, 17 take 4. The
    // zeros matter, since the loop sets one-bits and leaves the others alone.
    if (bits)
        c.access.data.assign(2 * ((values.size() + 15) / 16), 0);
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Each range spans the signed and the unsigned reading of the width, so -1 and 65535 are
        // both accepted for a word and store the same bytes FF FF.
        const long long low = bits ? 0 : o.dwords ? INT32_MIN : INT16_MIN;
        const long long high = bits ? 1 : o.dwords ? UINT32_MAX : UINT16_MAX;
        const auto v = Number(values[k], low, high);
        if (!v)
            return "value '" + values[k] + "' does not fit: " + std::to_string(low) + " to " +
                   std::to_string(high);
        if (bits) {
            // Positions count from the first value, not from the starting bit. Value 9 lands in
            // byte 1 as 0x02, value 16 in byte 2 as 0x01.
            if (*v)
                c.access.data[2 * (k / 16) + (k % 16) / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
        } else {
            const std::size_t at = c.access.data.size();
            c.access.data.resize(at + (o.dwords ? 4 : 2));
            if (o.dwords)
                qv::ecom::StoreLE32(&c.access.data[at], static_cast<std::uint32_t>(*v));
            else
                qv::ecom::StoreLE16(&c.access.data[at], static_cast<std::uint16_t>(*v));
        }
    }
    return {};
}

// Count as the protocol has it: 32-bit words count as two.
std::string SetCount(Command& c, const Options& o, std::size_t elements) {
    // With --dwords, 32767 elements make 65534 and fit the 16-bit count, while 32768 make 65536
    // and are refused. The operator's own number is kept in elements for the result line.
    const std::size_t count = o.dwords ? 2 * elements : elements;
    if (count > 0xFFFF)
        return "too many elements: at most " + std::to_string(o.dwords ? 0x7FFF : 0xFFFF);
    c.elements = elements;
    c.access.count = static_cast<std::uint16_t>(count);
    return {};
}

// Needs at least one positional word, which ParseArgs makes sure of before the call.
std::string Build(Command& c, const Options& o) {
    const auto& p = o.positional;
    const std::string& verb = p[0];
    std::string error;
    if (verb == "find") {
        c.verb = Verb::Find;
        if (p.size() > 2)
            return "find takes at most one address";
        // The address of --host is the one searched unless the command names its own.
        c.findAddress = c.host;
        if (p.size() == 2) {
            const auto a = Address(p[1]);
            if (!a)
                return "'" + p[1] + "' is no dotted IPv4 address";
            c.findAddress = *a;
        }
    } else if (verb == "read") {
        c.verb = Verb::Read;
        if (p.size() != 4)
            return "read takes DEVICE WORD COUNT";
        c.access.operation = qv::ecom::kOperationRead;
        const auto n = Number(p[3], 0, 0xFFFF);
        if (!n)
            return "count '" + p[3] + "' is not a number from 0 to 65535";
        if (!(error = SetAccess(c, o, p[1], p[2])).empty() || !(error = SetCount(c, o, *n)).empty())
            return error;
    } else if (verb == "write") {
        c.verb = Verb::Write;
        if (p.size() < 4)
            return "write takes DEVICE WORD VALUE...";
        c.access.operation = qv::ecom::kOperationWrite;
        const std::vector<std::string> values(p.begin() + 3, p.end());
        // The steps run left to right and stop at the first message. The values are converted
        // before they are counted, so a bad value is reported ahead of too many of them.
        if (!(error = SetAccess(c, o, p[1], p[2])).empty() || !(error = SetWriteData(c, o, values)).empty() ||
            !(error = SetCount(c, o, values.size())).empty())
            return error;
    } else if (verb == "check") {
        c.verb = Verb::Check;
        if (p.size() != 1)
            return "check takes no arguments";
        c.access.operation = qv::ecom::kOperationCheck;
    } else if (verb == "power") {
        c.verb = Verb::Power;
        // A missing or surplus word ends in the same empty result as an unknown action, so one
        // message serves all three.
        const auto word = p.size() == 2 ? PowerWord(p[1], o.force) : std::nullopt;
        if (!word)
            return "power takes shutdown, reboot, logoff or poweroff";
        // Replaces the whole request with a write of one word to word 0 of the device. The two
        // data bytes must exist before StoreLE16 fills them.
        c.access = AccessRequest{qv::ecom::kOperationWrite,
                                 true,
                                 {0, qv::ecom::kDeviceRst, 0},
                                 qv::ecom::kUnitWords,
                                 1,
                                 1,
                                 {0, 0}};
        qv::ecom::StoreLE16(c.access.data.data(), *word);
        c.elements = 1;
    } else {
        return "unknown command '" + verb + "'";
    }
    // Tested after the branches because c.verb is known only then; the option itself may have come
    // before the command word.
    if (o.force && c.verb != Verb::Power)
        return "--force belongs to power";
    if ((o.bitsStart || o.dwords) && c.verb != Verb::Read && c.verb != Verb::Write)
        return "--bits and --dwords belong to read and write";
    // Has to follow the branches, since power assigns a complete request and would overwrite an
    // earlier setting.
    c.access.replyRequested = !c.noReply;
    return {};
}

} // namespace

std::optional<std::uint16_t> PowerWord(const std::string& action, bool force) {
    const char* actions[] = {"shutdown", "reboot", "logoff", "poweroff"};
    for (std::uint16_t i = 0; i < 4; ++i) {
        // The position in the list gives the number: reboot is at index 1 and yields 0x0002, or
        // 0x0102 when forced. Reordering the names would change what is requested.
        if (action == actions[i])
            return static_cast<std::uint16_t>((force ? 0x0100 : 0) | (i + 1));
    }
    return std::nullopt;
}

Parsed ParseArgs(const std::vector<std::string>& args) {
    Command c;
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            // A default Command has the verb Help. Returning at once means that nothing after
            // --help is examined, though an error before it has already won.
            return Parsed{Command{}, {}};
        } else if (a == "--no-reply") {
            c.noReply = true;
        } else if (a == "--dwords") {
            o.dwords = true;
        } else if (a == "--force") {
            o.force = true;
        } else if (a == "--host" || a == "--port" || a == "--timeout" || a == "--bits") {
            if (!hasValue)
                return Fail(a + " needs a value");
            // Moves the index past the value, so it is not taken for an option or a positional
            // word even when it starts with a dash.
            const std::string& v = args[++i];
            if (a == "--host") {
                const auto host = Address(v);
                if (!host)
                    return Fail("--host '" + v + "' is no dotted IPv4 address");
                c.host = *host;
            } else if (a == "--port") {
                // The service sits one above the base port, so 65534 is the highest base that
                // leaves a valid port.
                const auto port = Number(v, 0, 65534);
                if (!port)
                    return Fail("--port '" + v + "' is not a base port from 0 to 65534");
                c.basePort = static_cast<int>(*port);
            } else if (a == "--timeout") {
                const auto ms = Number(v, 1, 3600000);
                if (!ms)
                    return Fail("--timeout '" + v + "' is not a number of milliseconds");
                c.timeoutMs = static_cast<int>(*ms);
            } else {
                const auto start = Number(v, 0, 31);
                if (!start)
                    return Fail("--bits '" + v + "' is not a starting bit from 0 to 31");
                o.bitsStart = static_cast<int>(*start);
            }
        } else if (a.size() > 1 && a[0] == '-' && !Number(a, INT32_MIN, -1)) {
            return Fail("unknown option '" + a + "'");
        } else {
            o.positional.push_back(a);
        }
    }
    if (o.positional.empty())
        return Fail("no command given");
    if (const std::string error = Build(c, o); !error.empty())
        return Fail(error);
    return Parsed{c, {}};
}

const char* HelpText() {
    return "usage: qvremote [OPTIONS] COMMAND\n"
           "A client of the remote service of qvwatch (UDP, port \"Port\" + 1).\n"
           "\n"
           "commands:\n"
           "  find [ADDRESS]                       discovery: which stations answer, with their interface\n"
           "  read DEVICE WORD COUNT [--bits START | --dwords]\n"
           "                                       COUNT words (bits from bit START, 32-bit words) from "
           "WORD\n"
           "  write DEVICE WORD VALUE... [--bits START | --dwords]\n"
           "                                       one value per element; bits are 0 or 1\n"
           "  check                                the service answers\n"
           "  power shutdown|reboot|logoff|poweroff [--force]\n"
           "                                       a power request (device RST word 0)\n"
           "\n"
           "DEVICE: LS, QV, VLT, FAN, TMP, DIN, DOUT, ALM, LAMP, RST, ERR, ERRM or a code (0x5A).\n"
           "Numbers are decimal or 0x hexadecimal.\n"
           "\n"
           "options:\n"
           "  --host ADDRESS   the station, dotted IPv4 (127.0.0.1)\n"
           "  --port N         base port as the setting \"Port\"; the service is on N + 1 (8000)\n"
           "  --timeout MS     wait for a reply this long (2000)\n"
           "  --no-reply       ask for no reply; a read is then not carried out\n"
           "\n"
           "exit status: 0 result 0; 2 another result code; 1 usage error, timeout or failure.\n";
}

} // namespace qvremote
