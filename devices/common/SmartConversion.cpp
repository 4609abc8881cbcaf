/*
 * Turns raw sectors into the callers' records: attributes are rebuilt one by one because the two
 * layouts differ, while thresholds and identification are copied as bytes.
 */
#include "SmartConversion.h"

#include "devices/common/AtaSmart.h"

#include <cstring>

namespace qv::dev {

static_assert(sizeof(QV_ATA_SMART_DATA) == kSectorSize && sizeof(QV_ATA_SMART_THRESHOLDS) == kSectorSize);
static_assert(offsetof(QV_ATA_SMART_DATA, entry) == kSmartTableOffset);
static_assert(sizeof(QV_IDENTIFY_DEVICE) == kSectorSize);

// Entry by entry: the drive's 12-byte entries become the records' 14-byte ones.
QV_SMART_ATTRIBUTE_TABLE AttributeTableOf(const Sector& data) {
    QV_ATA_SMART_DATA sector;
    std::memcpy(&sector, data.data(), sizeof sector);
    QV_SMART_ATTRIBUTE_TABLE t{};
    for (int i = 0; i < QV_SMART_ENTRIES; ++i)
        t.entry[i] = QvAttributeOf(sector.entry[i]);
    return t;
}

// The threshold entries keep the drive's layout.
QV_SMART_THRESHOLD_TABLE ThresholdTableOf(const Sector& thresholds) {
    static_assert(sizeof(QV_SMART_THRESHOLD) == sizeof(QV_ATA_THRESHOLD));
    QV_SMART_THRESHOLD_TABLE t;
    // Skips the 2-byte revision and takes 30 * 12 = 360 bytes, so sector bytes 2 to 361; the
    // vendor bytes and the checksum are left out.
    std::memcpy(&t, thresholds.data() + kSmartTableOffset, sizeof t);
    return t;
}

QV_IDENTIFY_DEVICE IdentifyOf(const Sector& identify) {
    QV_IDENTIFY_DEVICE r;
    std::memcpy(&r, identify.data(), sizeof r);
    return r;
}

} // namespace qv::dev
