// The disk sectors behind the SMART records.
#include "devices/common/AtaSmart.h"
#include "devices/common/SmartConversion.h"
#include "devices/sim/BoardDefaults.h"
#include "devices/sim/SmartSector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

using namespace qv::sim;

// Checks the disk sectors from three sides: the bytes the builders write at fixed positions, the
// records the conversion reads from bytes laid out by hand, and what edits change or refuse.
// Because the expected bytes are written out here, a mistake shared by a builder and its reader
// cannot cancel itself out. Sum adds a sector's bytes modulo 256 and gives 0 when the checksum
// byte balances the rest, so it is taken again after edits, which must bring that byte up to date.
std::uint8_t Sum(const Sector& s) {
    return static_cast<std::uint8_t>(std::accumulate(s.begin(), s.end(), 0u));
}

TEST(SimSectorTest, TheBoardWritesTheAtaLayout) {
    // The last field is the threshold: 16 turns up in thr[3], not in the data sector. The raw
    // value has five different bytes, so a wrong byte order shows.
    const std::vector<AttributeEntry> entries = {{1, 0x000F, 100, 99, 0, 16},
                                                 {194, 0x0122, 65, 52, 0x0102030405ull, 0}};
    const Sector data = BuildSmartData(entries);
    const Sector thr = BuildSmartThresholds(entries);
    // Entry 1 begins at byte 2 + 12: id, flags low and high, current, worst, raw least significant
    // byte first, reserved.
    const std::uint8_t entry1[12] = {194, 0x22, 0x01, 65, 52, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0};
    EXPECT_TRUE(std::equal(entry1, entry1 + 12, data.begin() + 14));
    EXPECT_EQ(data[0], 0x10); // revision
    // The threshold sector has the same 12-byte step: entry 0 at byte 2, entry 1 at byte 14, each
    // with the id first and the threshold next.
    EXPECT_EQ(thr[2], 1);
    EXPECT_EQ(thr[3], 16);
    EXPECT_EQ(thr[14], 194);
    EXPECT_EQ(Sum(data), 0);
    EXPECT_EQ(Sum(thr), 0);
}

// A sector built byte by byte as a drive returns it, turned into the records the libraries hand
// their callers.
TEST(SmartConversionTest, TheDrivesSectorsBecomeTheRecords) {
    Sector data{};
    data[0] = 0x10;
    const std::uint8_t first[12] = {5, 0x33, 0x00, 100, 99, 0x0A, 0, 0, 0, 0, 0, 0x7E};
    // Flags 0x22, 0x81 read as 0x8122, and the raw bytes 37 00 14 00 2E FF as 0xFF2E00140037. The
    // bytes above 0x7F would show a sign extension.
    const std::uint8_t last[12] = {194, 0x22, 0x81, 36, 20, 0x37, 0x00, 0x14, 0x00, 0x2E, 0xFF, 0x01};
    std::copy(first, first + 12, data.begin() + 2);
    std::copy(last, last + 12, data.begin() + 2 + 29 * 12); // bytes 350 to 361
    data[362] = 0x82;                                       // vendor bytes after the table
    data[511] = 0x5A;                                       // checksum, not looked at
    Sector thresholds{};
    thresholds[0] = 0x10;
    thresholds[2] = 5;
    thresholds[3] = 36;
    thresholds[4] = 0xAA; // reserved bytes travel with the entry
    thresholds[2 + 29 * 12] = 194;
    thresholds[3 + 29 * 12] = 0;

    const QV_SMART_ATTRIBUTE_TABLE t = qv::dev::AttributeTableOf(data);
    EXPECT_EQ(t.entry[0].bId, 5);
    EXPECT_EQ(t.entry[0].wFlags, 0x0033);
    EXPECT_EQ(t.entry[0].bCurrent, 100);
    EXPECT_EQ(t.entry[0].bWorst, 99);
    EXPECT_EQ(QvSmartRawValue(t.entry[0]), 10u);
    EXPECT_EQ(t.entry[0].bReserved, 0x7E);
    // Only the first and the last slot were filled; the 28 between them must stay empty, with id
    // 0.
    for (int i = 1; i < 29; ++i)
        EXPECT_EQ(t.entry[i].bId, 0) << i;
    EXPECT_EQ(t.entry[29].bId, 194);
    EXPECT_EQ(t.entry[29].wFlags, 0x8122);
    EXPECT_EQ(t.entry[29].bCurrent, 36);
    EXPECT_EQ(t.entry[29].bWorst, 20);
    EXPECT_EQ(QvSmartRawValue(t.entry[29]), 0xFF2E00140037ull);
    EXPECT_EQ(t.entry[29].bReserved, 0x01);
    // Back to the drive's 12 bytes, as an event-log record carries them.
    const QV_ATA_ATTRIBUTE back = QvAtaAttributeOf(t.entry[29]);
    // Holds only if the record has no padding and the raw value and the reserved byte return to
    // their places.
    EXPECT_EQ(std::memcmp(&back, last, 12), 0);

    const QV_SMART_THRESHOLD_TABLE th = qv::dev::ThresholdTableOf(thresholds);
    EXPECT_EQ(th.entry[0].bId, 5);
    EXPECT_EQ(th.entry[0].bThreshold, 36);
    EXPECT_EQ(th.entry[0].bReserved[0], 0xAA);
    EXPECT_EQ(th.entry[29].bId, 194);
}

TEST(SimSectorTest, EditChangesOneFieldOrAddsTheAttribute) {
    Sector data = BuildSmartData(DefaultAttributes(0));
    Sector thr = BuildSmartThresholds(DefaultAttributes(0));
    ASSERT_TRUE(EditAttribute(data, thr, 9, AttributeField::Raw, kRawMax));
    auto a9 = FindAttribute(data, thr, 9);
    ASSERT_TRUE(a9);
    EXPECT_EQ(a9->raw, kRawMax);
    EXPECT_EQ(a9->current, 98); // the rest is kept
    // Attribute 7 is not among the defaults, so this edit adds it, while the one of attribute 9
    // changed an entry in place: the size grows by one, not two.
    ASSERT_TRUE(EditAttribute(data, thr, 7, AttributeField::Threshold, 30));
    auto a7 = FindAttribute(data, thr, 7);
    ASSERT_TRUE(a7);
    EXPECT_EQ(a7->threshold, 30);
    EXPECT_EQ(AttributesOf(data, thr).size(), DefaultAttributes(0).size() + 1);
    EXPECT_EQ(Sum(data), 0);
    EXPECT_EQ(Sum(thr), 0);
    // 256 does not fit the one byte of a current value, kRawMax is the last raw value taken, and
    // id 0 is what an empty slot holds.
    EXPECT_FALSE(EditAttribute(data, thr, 9, AttributeField::Current, 256));
    EXPECT_FALSE(EditAttribute(data, thr, 9, AttributeField::Raw, kRawMax + 1));
    EXPECT_FALSE(EditAttribute(data, thr, 0, AttributeField::Current, 1));
}

TEST(SimSectorTest, FullTableTakesNoNewAttribute) {
    std::vector<AttributeEntry> entries;
    for (int id = 1; id <= QV_SMART_ENTRIES; ++id)
        entries.push_back({id, 0, 100, 100, 0, 0});
    Sector data = BuildSmartData(entries);
    Sector thr = BuildSmartThresholds(entries);
    // A refused edit must leave the data sector as it was, checksum included.
    const Sector before = data;
    EXPECT_FALSE(EditAttribute(data, thr, 250, AttributeField::Current, 1));
    EXPECT_EQ(data, before);
    // A full table refuses only new ids; one it already holds can still be edited.
    EXPECT_TRUE(EditAttribute(data, thr, 30, AttributeField::Current, 1));
}

TEST(SimSectorTest, ModelIsBlankPaddedAtItsOffset) {
    Sector id = BuildIdentify("QV-SIM DISK 0");
    EXPECT_EQ(id[34], 'Q');
    // The name has 13 characters, so blanks fill bytes 47 to 73; byte 74 lies past the 40-byte
    // field and stays 0.
    EXPECT_EQ(id[34 + 13], ' ');
    EXPECT_EQ(id[34 + 39], ' ');
    EXPECT_EQ(id[34 + 40], 0);
    EXPECT_EQ(ModelOf(id), "QV-SIM DISK 0");
    EXPECT_FALSE(SetModel(id, std::string(41, 'X')));
    // Exactly 40 characters fill the field with no blank left, and ModelOf must still stop at its
    // end.
    EXPECT_TRUE(SetModel(id, std::string(40, 'X')));
    EXPECT_EQ(ModelOf(id), std::string(40, 'X'));
}

} // namespace
