#pragma once
// What qvremote prints of a reply: one line per element read, then the result line.
//
//   VLT 5: -12000 (0xD120)
//   VLT 6: 1500 (0x05DC)
//   result 9511 (word or bit out of range): 2 of 3 done
//
// Bits print as WORD.BIT: 0 or 1; the readings of VLT and TMP as signed numbers.
#include "tools/qvremote/RemoteArgs.h"

#include <cstdint>
#include <string>

namespace qvremote {

std::string FormatAccessReply(const Command& command, const qv::ecom::AccessReply& reply);
// "127.0.0.1: interface 0.0.0.0"
std::string FormatDiscovery(std::uint32_t from, std::uint32_t interfaceAddress);

} // namespace qvremote
