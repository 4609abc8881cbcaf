#pragma once
// The board as it leaves the factory (and after `qvsim reset`). Readings and limits are in the
// channel table; everything else is here.
#include "BoardTypes.h"
#include "SmartSector.h"

#include <vector>

namespace qv::sim {

inline constexpr const char* kDefaultModel[kDiskCount] = {"QV-SIM DISK 0", "QV-SIM DISK 1"};

std::vector<AttributeEntry> DefaultAttributes(int disk);
DiskRow DefaultDisk(int disk);
ChannelRow DefaultChannel(int channel);

} // namespace qv::sim
