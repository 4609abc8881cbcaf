#pragma once
// A stand-in for what the remote service's request handler reaches: a status record, a monitor
// window that answers writes (and records them), and 256 words of device memory that can be made
// to fail. Shared by the handler tests and the fuzz target.
#include "monitor/remote/service/EcomItems.h"
#include "monitor/remote/service/EcomPeer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qv::test {

class FakeEcomPeer : public qv::ecom::EcomPeer {
public:
    FakeEcomPeer() {
        std::memset(&data, 0, sizeof data);
        for (std::int32_t& s : data.state)
            s = qv::ecom::kStateRead;
    }

    std::int32_t GetItem(int item, std::int16_t* value) override {
        ++itemReads;
        return qv::ecom::ReadItem(data, item, value);
    }

    std::int32_t SetItem(int item, std::int16_t value) override {
        const auto write = qv::ecom::WindowWriteFor(item, value);
        if (!write)
            return 9533;
        writes.push_back(*write);
        return qv::ecom::ResultOfWindowAnswer(windowAnswer);
    }

    int DevWordRead(int word, std::uint32_t* value) override {
        if (devFails || word < 0 || word > 255)
            return 1;
        *value = devMemory[static_cast<std::size_t>(word)];
        return 0;
    }

    int DevWordWrite(int word, std::uint32_t value) override {
        if (devFails || word < 0 || word > 255)
            return 1;
        devMemory[static_cast<std::size_t>(word)] = static_cast<std::uint16_t>(value);
        return 0;
    }

    ECOM_DATA data;
    long windowAnswer = 0; // what the window's WM_ECOM_WRITE handler returns
    std::vector<qv::ecom::WindowWrite> writes;
    std::array<std::uint16_t, 256> devMemory{};
    bool devFails = false;
    int itemReads = 0;
};

} // namespace qv::test
