#pragma once
// What qvremote prints of a reply: one line per element read, then the result line.
//
//   VLT 5: -12000 (0xD120)
//   VLT 6: 1500 (0x05DC)
//   result 9511 (word or bit out of range): 2 of 3 done
//
// Bits print as WORD.BIT: 0 or 1; the readings of VLT and TMP as signed numbers. With --json each
// line is an object of the same fields:
//
//   {"device":"VLT","word":5,"value":-12000,"hex":"0xD120"}
//   {"device":"LS","word":1,"bit":14,"value":1}
//   {"result":9511,"result_name":"word or bit out of range","done":2,"of":3}
//   {"station":"127.0.0.1","interface":"0.0.0.0"}                           (find)
#include "tools/qvremote/RemoteArgs.h"

#include <cstdint>
#include <string>

namespace qvremote {

std::string FormatAccessReply(const Command& command, const qv::ecom::AccessReply& reply);
// "127.0.0.1: interface 0.0.0.0"
std::string FormatDiscovery(std::uint32_t from, std::uint32_t interfaceAddress, bool json = false);
// "127.0.0.1" of an address in host byte order.
std::string Dotted(std::uint32_t address);

} // namespace qvremote
