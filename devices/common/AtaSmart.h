#pragma once
// The two SMART sectors exactly as an ATA drive returns them (SmartConversion.h turns them into
// the records the libraries hand their callers, SmartRecords.h). Both sectors are 512 bytes: a
// 2-byte revision, 30 entries of 12 bytes, vendor bytes, and a checksum byte at 511 that makes all
// 512 bytes add up to 0 (mod 256).
//   SMART READ DATA entry:       id, flags low, flags high, current, worst, raw bytes 0..5
//                                (least significant first), reserved
//   SMART READ THRESHOLDS entry: id, threshold, 10 reserved
// Unaligned multi-byte fields are byte arrays, read by the helpers below.
#include "devices/common/SmartRecords.h"

#include <cstddef>
#include <cstring>

struct QV_ATA_ATTRIBUTE {
    BYTE bId; // 0 = empty entry
    BYTE bFlags[2];
    BYTE bCurrent;
    BYTE bWorst;
    BYTE bRaw[6];
    BYTE bReserved;
};
static_assert(sizeof(QV_ATA_ATTRIBUTE) == 12);

struct QV_ATA_THRESHOLD {
    BYTE bId;
    BYTE bThreshold;
    BYTE bReserved[10];
};
static_assert(sizeof(QV_ATA_THRESHOLD) == 12);

struct QV_ATA_SMART_DATA {
    BYTE bRevision[2];
    QV_ATA_ATTRIBUTE entry[QV_SMART_ENTRIES];
    BYTE bVendor[QV_SECTOR_SIZE - 2 - QV_SMART_ENTRIES * 12 - 1];
    BYTE bChecksum;
};
static_assert(sizeof(QV_ATA_SMART_DATA) == QV_SECTOR_SIZE);
static_assert(offsetof(QV_ATA_SMART_DATA, entry) == 2);
static_assert(offsetof(QV_ATA_SMART_DATA, bChecksum) == 511);

struct QV_ATA_SMART_THRESHOLDS {
    BYTE bRevision[2];
    QV_ATA_THRESHOLD entry[QV_SMART_ENTRIES];
    BYTE bVendor[QV_SECTOR_SIZE - 2 - QV_SMART_ENTRIES * 12 - 1];
    BYTE bChecksum;
};
static_assert(sizeof(QV_ATA_SMART_THRESHOLDS) == QV_SECTOR_SIZE);
static_assert(offsetof(QV_ATA_SMART_THRESHOLDS, bChecksum) == 511);

static_assert(offsetof(QV_ATA_SMART_THRESHOLDS, entry) == 2);

// The record of one drive entry, and back: the drive's 12 bytes (for an event-log record's data).
inline QV_SMART_ATTRIBUTE QvAttributeOf(const QV_ATA_ATTRIBUTE& e) {
    QV_SMART_ATTRIBUTE a{};
    a.bId = e.bId;
    a.wFlags = static_cast<WORD>(e.bFlags[0] | e.bFlags[1] << 8);
    a.bCurrent = e.bCurrent;
    a.bWorst = e.bWorst;
    std::memcpy(a.bRaw, e.bRaw, sizeof a.bRaw);
    a.bReserved = e.bReserved;
    return a;
}

inline QV_ATA_ATTRIBUTE QvAtaAttributeOf(const QV_SMART_ATTRIBUTE& a) {
    QV_ATA_ATTRIBUTE e{};
    e.bId = a.bId;
    e.bFlags[0] = static_cast<BYTE>(a.wFlags & 0xFF);
    e.bFlags[1] = static_cast<BYTE>(a.wFlags >> 8);
    e.bCurrent = a.bCurrent;
    e.bWorst = a.bWorst;
    std::memcpy(e.bRaw, a.bRaw, sizeof e.bRaw);
    e.bReserved = a.bReserved;
    return e;
}
