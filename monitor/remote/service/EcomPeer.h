#pragma once
// What the request handler of the remote service needs of the world around it: the data items of
// the service holder (Part of the monitor window's status record, and the writes the window
// carries out) and the device-memory library. The service thread implements it over CEcomLink
// and qvdevmem; tests and the fuzz target over fakes.
#include <cstdint>

namespace qv::ecom {

class EcomPeer {
public:
    virtual ~EcomPeer() = default;
    // Result codes of the protocol (0, 9533, 9534, 9535 ...).
    virtual std::int32_t GetItem(int item, std::int16_t* value) = 0;
    virtual std::int32_t SetItem(int item, std::int16_t value) = 0;
    // The device-memory library: 0 on success.
    virtual int DevWordRead(int word, std::uint32_t* value) = 0;
    virtual int DevWordWrite(int word, std::uint32_t value) = 0;
};

} // namespace qv::ecom
