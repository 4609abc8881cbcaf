#pragma once
// The disk sectors the board holds, as an ATA drive returns them (devices/common/AtaSmart.h): the
// 512-byte SMART data sector and threshold sector (a 2-byte revision, then 30 entries of 12 bytes,
// the checksum at 511) and the identification sector (model text at byte 34). Building, reading
// and editing them is pure.
#include "BoardTypes.h"
#include "devices/common/SmartRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::sim {

inline constexpr std::uint16_t kSectorRevision = 0x0010;
inline constexpr std::uint64_t kRawMax = 0xFFFF'FFFF'FFFFull; // 48 bits

// One attribute with its threshold, as a person writes it.
struct AttributeEntry {
    int id = 0;
    int flags = 0;
    int current = 0;
    int worst = 0;
    std::uint64_t raw = 0;
    int threshold = 0;
};

Sector BuildSmartData(const std::vector<AttributeEntry>& entries);
Sector BuildSmartThresholds(const std::vector<AttributeEntry>& entries);
// Sets the last byte so that all 512 bytes add up to 0 (mod 256), as a drive does.
void SealSector(Sector& sector);

// Entries with an id, in table order, each with its threshold (0 when the threshold sector has none).
std::vector<AttributeEntry> AttributesOf(const Sector& data, const Sector& thresholds);
std::optional<AttributeEntry> FindAttribute(const Sector& data, const Sector& thresholds, int id);

enum class AttributeField { Flags, Current, Worst, Raw, Threshold };
std::optional<AttributeField>
AttributeFieldFromName(std::string_view name); // flags, current, worst, raw, threshold
std::uint64_t AttributeFieldMax(AttributeField field);
// Changes one field of attribute id (1..255), adding the attribute in the first free entry of
// both sectors when it is missing. False (nothing changed) when the value is too large for the
// field or both tables are full.
bool EditAttribute(Sector& data, Sector& thresholds, int id, AttributeField field, std::uint64_t value);

Sector BuildIdentify(std::string_view model);
bool SetModel(Sector& identify, std::string_view model); // false when longer than 40 characters
std::string ModelOf(const Sector& identify);             // trailing blanks and zeros removed

} // namespace qv::sim
