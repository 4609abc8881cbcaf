#pragma once
// The seam to device nodes (/dev/watchdog, /dev/sda): an opener per kind of device and the node
// it opens, through which the backend makes its ioctl calls and writes. Closing is destroying the
// node. On a machine the opener opens the node (PosixOpener); tests and the description's record
// folder give openers of devices that record what they were asked (devices/linux/record).
#include <cstddef>
#include <memory>
#include <string>

namespace qv::hw {

class DeviceNode {
public:
    virtual ~DeviceNode() = default;
    // 0, or the errno of the failed call.
    virtual int Ioctl(unsigned long request, void* argument) = 0;
    virtual int Write(const void* data, std::size_t size) = 0;
};

class DeviceOpener {
public:
    virtual ~DeviceOpener() = default;
    // Null with the errno in error when the node cannot be opened.
    virtual std::unique_ptr<DeviceNode> Open(const std::string& path, int& error) = 0;
};

// Opens the node with open(2) and these flags (O_CLOEXEC is added).
std::unique_ptr<DeviceOpener> MakePosixOpener(int flags);

} // namespace qv::hw
