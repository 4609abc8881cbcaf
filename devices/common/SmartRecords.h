#pragma once
// Records that the SMART library (qvsmart) and the mirror driver (CQV_SmiIoctl) fill in for their
// callers, converted from the sectors the drive returns (AtaSmart.h, SmartConversion.h): an
// attribute entry is 14 bytes here (the flags aligned), 12 on the drive; a threshold entry is the
// drive's 12 bytes. Multi-byte numbers are little-endian, as on the drive.
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

inline constexpr int QV_SMART_ENTRIES = 30;
inline constexpr int QV_SECTOR_SIZE = 512;
inline constexpr int QV_MODEL_LENGTH = 40;
inline constexpr int QV_MODEL_OFFSET = 34;

// One attribute of the SMART data sector.
struct QV_SMART_ATTRIBUTE {
    BYTE bId; // 0 = empty entry
    BYTE bAlign;
    WORD wFlags;
    BYTE bCurrent; // normalised value
    BYTE bWorst;
    BYTE bRaw[6]; // least significant byte first
    BYTE bReserved;
    BYTE bAlign2;
};
static_assert(sizeof(QV_SMART_ATTRIBUTE) == 14);
static_assert(offsetof(QV_SMART_ATTRIBUTE, wFlags) == 2);
static_assert(offsetof(QV_SMART_ATTRIBUTE, bCurrent) == 4);
static_assert(offsetof(QV_SMART_ATTRIBUTE, bRaw) == 6);
static_assert(offsetof(QV_SMART_ATTRIBUTE, bReserved) == 12);

struct QV_SMART_ATTRIBUTE_TABLE {
    QV_SMART_ATTRIBUTE entry[QV_SMART_ENTRIES];
};
static_assert(sizeof(QV_SMART_ATTRIBUTE_TABLE) == 420);

// One entry of the SMART threshold sector.
struct QV_SMART_THRESHOLD {
    BYTE bId;
    BYTE bThreshold;
    BYTE bReserved[10];
};
static_assert(sizeof(QV_SMART_THRESHOLD) == 12);

struct QV_SMART_THRESHOLD_TABLE {
    QV_SMART_THRESHOLD entry[QV_SMART_ENTRIES];
};
static_assert(sizeof(QV_SMART_THRESHOLD_TABLE) == 360);

// Identification of a disk: one 512-byte sector; the model text is blank-padded, not terminated.
struct QV_IDENTIFY_DEVICE {
    BYTE bHead[QV_MODEL_OFFSET];
    char sModelNumber[QV_MODEL_LENGTH];
    BYTE bTail[QV_SECTOR_SIZE - QV_MODEL_OFFSET - QV_MODEL_LENGTH];
};
static_assert(sizeof(QV_IDENTIFY_DEVICE) == QV_SECTOR_SIZE);
static_assert(offsetof(QV_IDENTIFY_DEVICE, sModelNumber) == 34);

// SMART version of a disk; version and revision both 0 means SMART is not supported.
struct QV_SMART_VERSION {
    BYTE bVersion;
    BYTE bRevision;
};
static_assert(sizeof(QV_SMART_VERSION) == 2);

// The 48-bit raw value of an attribute.
constexpr std::uint64_t QvSmartRawValue(const QV_SMART_ATTRIBUTE& a) {
    std::uint64_t raw = 0;
    for (int i = 5; i >= 0; --i)
        raw = (raw << 8) | a.bRaw[i];
    return raw;
}
