#pragma once
// The command line of qvremote:
//
//   qvremote [OPTIONS] find [ADDRESS]
//   qvremote [OPTIONS] scan [ADDRESS...]
//   qvremote [OPTIONS] read DEVICE WORD COUNT [--bits START | --dwords]
//   qvremote [OPTIONS] write DEVICE WORD VALUE... [--bits START | --dwords]
//   qvremote [OPTIONS] check
//   qvremote [OPTIONS] power shutdown|reboot|logoff|poweroff [--force]
//
//   --host ADDRESS   the station (dotted IPv4 or a name; default 127.0.0.1)
//   --port N         the base port, as the setting "Port": the service listens on N + 1 (8000)
//   --timeout MS     how long to wait for a reply (2000)
//   --no-reply       ask for no reply (a read is then not carried out at all)
//   --json           a JSON object a line in place of each line of text
//
// DEVICE is a symbol (LS, QV, VLT, FAN, TMP, DIN, DOUT, ALM, LAMP, RST, ERR, ERRM) or a code
// (0x5A, 90). Numbers are decimal or 0x hexadecimal. COUNT counts the elements: words, bits, or
// with --dwords 32-bit words.
#include "monitor/remote/wire/DeviceAccessBody.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvremote {

enum class Verb { Help, Find, Scan, Read, Write, Check, Power };

struct Command {
    Verb verb = Verb::Help;
    std::uint32_t host = 0x7F000001; // host byte order
    std::uint32_t findAddress = 0x7F000001;
    int basePort = 8000;
    int timeoutMs = 2000;
    bool noReply = false;
    bool json = false;
    std::vector<std::uint32_t> scanAddresses; // empty: the stations that answer discovery at host
    qv::ecom::AccessRequest access;           // read, write, check and power
    std::size_t elements = 0;                 // as the operator counted them
};

// The command, or a message saying what is wrong.
struct Parsed {
    std::optional<Command> command;
    std::string error;
};
Parsed ParseArgs(const std::vector<std::string>& args);

// A dotted IPv4 address, or a host name resolved to its first IPv4 address (host byte order);
// nothing, with the reason in error, otherwise.
std::optional<std::uint32_t> ResolveAddress(const std::string& text, std::string& error);

// The request word of "power": action 1 to 4, plus 0x0100 when forced.
std::optional<std::uint16_t> PowerWord(const std::string& action, bool force);

const char* HelpText();

} // namespace qvremote
