#pragma once
// The disk's sectors turned into the records the device libraries hand their callers.
#include "devices/common/DiskSector.h"
#include "devices/common/SmartRecords.h"

namespace qv::dev {

QV_SMART_ATTRIBUTE_TABLE AttributeTableOf(const Sector& data);
QV_SMART_THRESHOLD_TABLE ThresholdTableOf(const Sector& thresholds);
QV_IDENTIFY_DEVICE IdentifyOf(const Sector& identify);

} // namespace qv::dev
