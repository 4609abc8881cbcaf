#pragma once
// A 512-byte sector as a disk returns it: identification, SMART data, SMART thresholds. Backends
// hand sectors over unchanged; the device libraries turn them into the records of SmartRecords.h.
#include "devices/common/SmartRecords.h"

#include <array>
#include <cstdint>

namespace qv::dev {

inline constexpr int kSectorSize = QV_SECTOR_SIZE;
using Sector = std::array<std::uint8_t, kSectorSize>;

// The SMART data and threshold sectors begin with a 2-byte revision; their tables follow.
inline constexpr int kSmartTableOffset = 2;

} // namespace qv::dev
