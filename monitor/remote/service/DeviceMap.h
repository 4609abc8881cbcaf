#pragma once
// The device map of command 7: for each device code, how an element of each access kind is read
// and written. An element is a bit (word, bit), a 16-bit word or a 32-bit word (words n, n + 1).
// Every operation returns a result code; a kind the device does not serve gives 9532, a word or
// bit outside its range 9511, a device not listed 9509.
#include "monitor/remote/service/EcomPeer.h"
#include "monitor/remote/wire/DeviceAccessBody.h"

#include <array>
#include <cstdint>

namespace qv::ecom {

// The service's 256-word scratch memory, device "LS"; zero whenever the service starts.
using LsMemory = std::array<std::uint16_t, 256>;

struct ElementContext {
    EcomPeer& peer;
    LsMemory& ls;
};

struct DeviceAccessors {
    std::int32_t (*readBit)(ElementContext&, std::uint32_t word, int bit, bool& value);
    std::int32_t (*writeBit)(ElementContext&, std::uint32_t word, int bit, bool value);
    std::int32_t (*readWord)(ElementContext&, std::uint32_t word, std::uint16_t& value);
    std::int32_t (*writeWord)(ElementContext&, std::uint32_t word, std::uint16_t value);
    std::int32_t (*readDword)(ElementContext&, std::uint32_t word, std::uint32_t& value);
    std::int32_t (*writeDword)(ElementContext&, std::uint32_t word, std::uint32_t value);
};

// The accessors of a device; null for a code the map does not list. A null accessor means the
// device does not serve that kind (9532).
const DeviceAccessors* FindDevice(std::uint8_t code);

} // namespace qv::ecom
