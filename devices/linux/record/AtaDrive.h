#pragma once
// A drive that answers SG_IO ATA PASS-THROUGH (16) as a SATA disk behind libata does: sectors for
// IDENTIFY DEVICE, SMART READ DATA and READ THRESHOLDS, the SMART verdict and the power mode in
// descriptor-format sense data. The record folder's disks are these drives; tests make their own.
#include "devices/common/DiskSector.h"
#include "devices/linux/DeviceNode.h"

#include <functional>
#include <memory>
#include <string>

struct sg_io_hdr;

namespace qv::hw {

struct AtaDrive {
    dev::Sector identify{};
    dev::Sector smartData{};
    dev::Sector smartThresholds{};
    bool standby = false;       // asleep: CHECK POWER MODE answers 00h
    bool exceeded = false;      // SMART RETURN STATUS reports a threshold exceeded
    bool smartSupported = true; // false: the SMART commands are aborted
    bool smartEnabled = false;
    // Every command: "ECh", "B0h D0h" ...; a command it refuses is still logged.
    std::function<void(const std::string&)> log;

    // 0 or the errno of the SG_IO call.
    int Answer(sg_io_hdr& io);
};

// A node over a drive the caller keeps.
std::unique_ptr<DeviceNode> MakeAtaDriveNode(AtaDrive& drive);

} // namespace qv::hw
