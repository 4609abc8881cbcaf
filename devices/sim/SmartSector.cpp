/*
 * Builds, reads and edits the raw SMART and identification sectors of a simulated disk. Entries
 * are converted between sector bytes and AttributeEntry, and the data and threshold sectors are
 * joined by attribute id, not by position. Id 0 marks a free entry in both. Whatever changes a
 * SMART sector must seal it afterwards, because the checksum covers all the bytes before it.
 */
#include "SmartSector.h"

#include "devices/common/AtaSmart.h"

#include <algorithm>
#include <cstring>

namespace qv::sim {
namespace {

// The sectors are held as the drive returns them: 12-byte entries from byte 2.
constexpr int kAttrSize = sizeof(QV_ATA_ATTRIBUTE);
constexpr int kThrSize = sizeof(QV_ATA_THRESHOLD);

std::uint8_t* AttrAt(Sector& s, int i) {
    return s.data() + dev::kSmartTableOffset + i * kAttrSize;
}
const std::uint8_t* AttrAt(const Sector& s, int i) {
    return s.data() + dev::kSmartTableOffset + i * kAttrSize;
}
std::uint8_t* ThrAt(Sector& s, int i) {
    return s.data() + dev::kSmartTableOffset + i * kThrSize;
}
const std::uint8_t* ThrAt(const Sector& s, int i) {
    return s.data() + dev::kSmartTableOffset + i * kThrSize;
}

// Low byte first: 0x0010 is stored as 10 00.
void PutRevision(Sector& s) {
    s[0] = static_cast<std::uint8_t>(kSectorRevision & 0xFF);
    s[1] = static_cast<std::uint8_t>(kSectorRevision >> 8);
}

// Every field but the reserved byte, which the drive keeps.
void PutAttribute(std::uint8_t* p, const AttributeEntry& e) {
    QV_ATA_ATTRIBUTE a;
    // Starting from the stored bytes is what preserves the reserved one. Copying in and out also
    // avoids using a struct pointer on bytes that may not be aligned for it.
    std::memcpy(&a, p, sizeof a);
    a.bId = static_cast<BYTE>(e.id);
    a.bFlags[0] = static_cast<BYTE>(e.flags & 0xFF);
    a.bFlags[1] = static_cast<BYTE>((e.flags >> 8) & 0xFF);
    a.bCurrent = static_cast<BYTE>(e.current);
    a.bWorst = static_cast<BYTE>(e.worst);
    // The raw value is stored low byte first in six bytes: 0x0102 becomes 02 01 00 00 00 00.
    // Higher bits would be cut off here.
    for (int b = 0; b < 6; ++b)
        a.bRaw[b] = static_cast<BYTE>((e.raw >> (8 * b)) & 0xFF);
    std::memcpy(p, &a, sizeof a);
}

AttributeEntry ReadAttribute(const std::uint8_t* p) {
    QV_ATA_ATTRIBUTE a;
    std::memcpy(&a, p, sizeof a);
    AttributeEntry e;
    e.id = a.bId;
    e.flags = a.bFlags[0] | (a.bFlags[1] << 8);
    e.current = a.bCurrent;
    e.worst = a.bWorst;
    // Runs from the highest byte down so that each shift makes room for the next lower one,
    // undoing the order PutAttribute wrote.
    for (int b = 5; b >= 0; --b)
        e.raw = (e.raw << 8) | a.bRaw[b];
    return e;
}

// Works for both tables because the id is the first byte of either kind of entry. Looking for id 0
// gives the first free entry; -1 means no match.
int FindSlot(const Sector& s, int id, bool thresholds) {
    for (int i = 0; i < QV_SMART_ENTRIES; ++i)
        if ((thresholds ? ThrAt(s, i) : AttrAt(s, i))[0] == id)
            return i;
    return -1;
}

} // namespace

Sector BuildSmartData(const std::vector<AttributeEntry>& entries) {
    Sector s{};
    PutRevision(s);
    // Entries beyond QV_SMART_ENTRIES are dropped silently; unused places stay zero and therefore
    // free.
    for (size_t i = 0; i < entries.size() && i < QV_SMART_ENTRIES; ++i)
        PutAttribute(AttrAt(s, static_cast<int>(i)), entries[i]);
    SealSector(s);
    return s;
}

Sector BuildSmartThresholds(const std::vector<AttributeEntry>& entries) {
    Sector s{};
    PutRevision(s);
    for (size_t i = 0; i < entries.size() && i < QV_SMART_ENTRIES; ++i) {
        std::uint8_t* p = ThrAt(s, static_cast<int>(i));
        p[0] = static_cast<std::uint8_t>(entries[i].id);
        p[1] = static_cast<std::uint8_t>(entries[i].threshold);
    }
    SealSector(s);
    return s;
}

void SealSector(Sector& sector) {
    std::uint8_t sum = 0;
    for (int i = 0; i < kSectorSize - 1; ++i)
        sum = static_cast<std::uint8_t>(sum + sector[static_cast<size_t>(i)]);
    // Example: if the first 511 bytes add up to 0x10, the last becomes 0xF0. A sum of 0 gives
    // 0x100, which the cast turns into 0.
    sector[kSectorSize - 1] = static_cast<std::uint8_t>(0x100 - sum);
}

std::vector<AttributeEntry> AttributesOf(const Sector& data, const Sector& thresholds) {
    std::vector<AttributeEntry> out;
    for (int i = 0; i < QV_SMART_ENTRIES; ++i) {
        AttributeEntry e = ReadAttribute(AttrAt(data, i));
        if (e.id == 0)
            continue;
        // The same id may sit at different positions in the two sectors, so the threshold is
        // looked up by id.
        if (int t = FindSlot(thresholds, e.id, true); t >= 0)
            e.threshold = ThrAt(thresholds, t)[1];
        out.push_back(e);
    }
    return out;
}

std::optional<AttributeEntry> FindAttribute(const Sector& data, const Sector& thresholds, int id) {
    // Id 0 would mean a free entry, and an id above 255 cannot fit the one-byte field.
    if (id <= 0 || id > 255)
        return std::nullopt;
    for (const AttributeEntry& e : AttributesOf(data, thresholds))
        if (e.id == id)
            return e;
    return std::nullopt;
}

std::optional<AttributeField> AttributeFieldFromName(std::string_view name) {
    if (name == "flags")
        return AttributeField::Flags;
    if (name == "current")
        return AttributeField::Current;
    if (name == "worst")
        return AttributeField::Worst;
    if (name == "raw")
        return AttributeField::Raw;
    if (name == "threshold")
        return AttributeField::Threshold;
    return std::nullopt;
}

// EditAttribute checks against these limits before it narrows the value, so nothing is cut off
// when stored.
std::uint64_t AttributeFieldMax(AttributeField field) {
    switch (field) {
    case AttributeField::Flags:
        return 0xFFFF;
    case AttributeField::Raw:
        return kRawMax;
    default:
        return 0xFF;
    }
}

bool EditAttribute(Sector& data, Sector& thresholds, int id, AttributeField field, std::uint64_t value) {
    if (id <= 0 || id > 255 || value > AttributeFieldMax(field))
        return false;
    int a = FindSlot(data, id, false);
    int t = FindSlot(thresholds, id, true);
    // A missing id takes the first free entry, separately in each sector, so the two positions can
    // differ.
    if (a < 0)
        a = FindSlot(data, 0, false);
    if (t < 0)
        t = FindSlot(thresholds, 0, true);
    // Both places must be known before the first write; this is what leaves both sectors untouched
    // on failure.
    if (a < 0 || t < 0)
        return false;
    AttributeEntry e = ReadAttribute(AttrAt(data, a));
    e.id = id;
    std::uint8_t* thr = ThrAt(thresholds, t);
    // The id goes into the threshold sector whatever field is edited, so a newly added attribute
    // appears in both tables.
    thr[0] = static_cast<std::uint8_t>(id);
    switch (field) {
    case AttributeField::Flags:
        e.flags = static_cast<int>(value);
        break;
    case AttributeField::Current:
        e.current = static_cast<int>(value);
        break;
    case AttributeField::Worst:
        e.worst = static_cast<int>(value);
        break;
    case AttributeField::Raw:
        e.raw = value;
        break;
    case AttributeField::Threshold:
        thr[1] = static_cast<std::uint8_t>(value);
        break;
    }
    // Needed for a threshold edit too, since a new attribute must also get its id into the data
    // sector.
    PutAttribute(AttrAt(data, a), e);
    SealSector(data);
    SealSector(thresholds);
    return true;
}

// A model too long for the field leaves the sector all zero, because SetModel refuses it before
// writing.
Sector BuildIdentify(std::string_view model) {
    Sector s{};
    SetModel(s, model);
    return s;
}

bool SetModel(Sector& identify, std::string_view model) {
    if (model.size() > QV_MODEL_LENGTH)
        return false;
    char* field = reinterpret_cast<char*>(identify.data() + QV_MODEL_OFFSET);
    // Blanks first, so a shorter model leaves no tail of the previous one.
    std::memset(field, ' ', QV_MODEL_LENGTH);
    std::memcpy(field, model.data(), model.size());
    return true;
}

std::string ModelOf(const Sector& identify) {
    std::string m(reinterpret_cast<const char*>(identify.data() + QV_MODEL_OFFSET), QV_MODEL_LENGTH);
    while (!m.empty() && (m.back() == ' ' || m.back() == '\0'))
        m.pop_back();
    return m;
}

} // namespace qv::sim
