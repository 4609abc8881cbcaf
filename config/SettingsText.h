#pragma once
// How the settings program reads and writes the texts of numbers and addresses in the store.
#include "platform/CString.h"
#include "platform/WinTypes.h"

namespace qv::config {

// The decimal digits the text starts with, as a number; 0 when it starts with none. Past the
// largest 32-bit number it stays there.
DWORD LeadingNumber(const char* text);

// A dotted IPv4 address in host byte order, as the socket library's parser reads it: text that
// is no address gives 255.255.255.255; an empty text (nothing typed) gives 0, no address.
DWORD ParseAddress(const char* text);
// The dotted text of an address in host byte order ("0.0.0.0" for 0).
CString AddressText(DWORD address);

} // namespace qv::config
