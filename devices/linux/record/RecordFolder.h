#pragma once
// The devices of a description's record folder: instead of device nodes, files in one folder that
// a test fills and reads. What each device was asked is appended to a log in the folder, a line a
// call, so a test sees the calls of a program it started.
//   gpio/CHIP/lines        the chip's number of lines (a chip is there when this file is)
//   gpio/CHIP/N            line N's physical level, 0 or 1 (inputs: the test writes it)
//   gpio/CHIP/denied       the chip is there but may not be opened (EACCES)
//   gpio.log               "CHIP N LEVEL" for every level driven
//   watchdog.log           "open", "WDIOC_SETTIMEOUT 5", "WDIOC_KEEPALIVE", "WDIOS_DISABLECARD", "write V",
//                          "close: stopped" or "close: still running" ...
//   watchdog.bootstatus    what WDIOC_GETBOOTSTATUS answers (0 when missing)
//   watchdog.denied        the device may not be opened (EACCES)
//   disks/NAME/            a disk /dev/NAME: identify.bin, smart-data.bin, smart-thresholds.bin
//                          (512 bytes each), optional files "standby" (it sleeps) and "exceeded"
//                          (SMART RETURN STATUS reports a threshold exceeded), "no-smart" (it
//                          aborts the SMART commands), "nvme" (an NVMe disk: SG_IO answers ENOTTY)
//   disks.log              "NAME ECh", "NAME B0h D0h": every ATA command sent
#include "devices/linux/DeviceNode.h"
#include "devices/linux/GpioPort.h"

#include <memory>
#include <string>

namespace qv::hw {

std::unique_ptr<GpioPort> MakeFileGpioPort(const std::string& folder);
std::unique_ptr<DeviceOpener> MakeRecordedWatchdogOpener(const std::string& folder);
std::unique_ptr<DeviceOpener> MakeRecordedDiskOpener(const std::string& folder);

// One line appended to folder/name in one write, so the lines of two processes never mix.
void AppendLine(const std::string& path, const std::string& line);

} // namespace qv::hw
