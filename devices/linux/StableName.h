#pragma once
// The names a description may give an md array or a disk, beside the kernel's own ("md0",
// "sda"), which can change from one boot to the next (Debian often assembles md127):
//   /dev/md/NAME, /dev/disk/by-id/..., /dev/disk/by-uuid/... (udev's stable links) or /dev/sdX;
//   for an array also its UUID as mdadm prints it ("3f1a2b4c:5d6e7f80:91a2b3c4:d5e6f708").
// A path is followed below the device root (/dev on a machine, the record folder's dev/ in
// tests) to the kernel's name, at every use, so an array assembled later or under another number
// is found.
#include <optional>
#include <string>
#include <string_view>

namespace qv::hw {

// mdadm's form of an array UUID: four groups of eight hexadecimal digits joined by ':'.
bool IsArrayUuid(std::string_view s);

// An absolute path below /dev without "." or ".." components.
bool IsDevicePath(std::string_view s);

// The kernel's name of the object the description names; nullopt when the path or UUID leads
// nowhere now.
std::optional<std::string> KernelName(const std::string& devRoot, const std::string& described);

} // namespace qv::hw
