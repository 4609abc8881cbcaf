#include "SmartConversion.h"

#include <cstring>

namespace qv::dev {

// The tables are held in the records' own layout from byte 2 of their sectors.
static_assert(kSmartTableOffset + sizeof(QV_SMART_ATTRIBUTE_TABLE) <= kSectorSize);
static_assert(kSmartTableOffset + sizeof(QV_SMART_THRESHOLD_TABLE) <= kSectorSize);
static_assert(sizeof(QV_IDENTIFY_DEVICE) == kSectorSize);

QV_SMART_ATTRIBUTE_TABLE AttributeTableOf(const Sector& data) {
    QV_SMART_ATTRIBUTE_TABLE t;
    std::memcpy(&t, data.data() + kSmartTableOffset, sizeof t);
    return t;
}

QV_SMART_THRESHOLD_TABLE ThresholdTableOf(const Sector& thresholds) {
    QV_SMART_THRESHOLD_TABLE t;
    std::memcpy(&t, thresholds.data() + kSmartTableOffset, sizeof t);
    return t;
}

QV_IDENTIFY_DEVICE IdentifyOf(const Sector& identify) {
    QV_IDENTIFY_DEVICE r;
    std::memcpy(&r, identify.data(), sizeof r);
    return r;
}

} // namespace qv::dev
