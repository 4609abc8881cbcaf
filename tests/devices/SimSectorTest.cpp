// The disk sectors behind the SMART records.
#include "devices/common/SmartConversion.h"
#include "devices/sim/BoardDefaults.h"
#include "devices/sim/SmartSector.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace qv::sim;

std::uint8_t Sum(const Sector& s) {
    return static_cast<std::uint8_t>(std::accumulate(s.begin(), s.end(), 0u));
}

TEST(SimSectorTest, TablesFollowTheAtaLayout) {
    const std::vector<AttributeEntry> entries = {{1, 0x000F, 100, 99, 0, 16},
                                                 {194, 0x0022, 65, 52, 0x0102030405ull, 0}};
    const Sector data = BuildSmartData(entries);
    const Sector thr = BuildSmartThresholds(entries);
    // Entry 1 begins at byte 2 + 14; its raw value is least significant first.
    EXPECT_EQ(data[16], 194);
    EXPECT_EQ(data[18], 0x22);
    EXPECT_EQ(data[20], 65);
    EXPECT_EQ(data[21], 52);
    EXPECT_EQ(data[22], 0x05);
    EXPECT_EQ(data[26], 0x01);
    EXPECT_EQ(thr[14], 194);
    EXPECT_EQ(thr[3], 16);
    EXPECT_EQ(Sum(data), 0);
    EXPECT_EQ(Sum(thr), 0);
    const QV_SMART_ATTRIBUTE_TABLE t = qv::dev::AttributeTableOf(data);
    EXPECT_EQ(t.entry[1].bId, 194);
    EXPECT_EQ(t.entry[1].wFlags, 0x0022);
    EXPECT_EQ(QvSmartRawValue(t.entry[1]), 0x0102030405ull);
    EXPECT_EQ(qv::dev::ThresholdTableOf(thr).entry[0].bThreshold, 16);
}

TEST(SimSectorTest, EditChangesOneFieldOrAddsTheAttribute) {
    Sector data = BuildSmartData(DefaultAttributes(0));
    Sector thr = BuildSmartThresholds(DefaultAttributes(0));
    ASSERT_TRUE(EditAttribute(data, thr, 9, AttributeField::Raw, kRawMax));
    auto a9 = FindAttribute(data, thr, 9);
    ASSERT_TRUE(a9);
    EXPECT_EQ(a9->raw, kRawMax);
    EXPECT_EQ(a9->current, 98); // the rest is kept
    ASSERT_TRUE(EditAttribute(data, thr, 7, AttributeField::Threshold, 30));
    auto a7 = FindAttribute(data, thr, 7);
    ASSERT_TRUE(a7);
    EXPECT_EQ(a7->threshold, 30);
    EXPECT_EQ(AttributesOf(data, thr).size(), DefaultAttributes(0).size() + 1);
    EXPECT_EQ(Sum(data), 0);
    EXPECT_EQ(Sum(thr), 0);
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
    const Sector before = data;
    EXPECT_FALSE(EditAttribute(data, thr, 250, AttributeField::Current, 1));
    EXPECT_EQ(data, before);
    EXPECT_TRUE(EditAttribute(data, thr, 30, AttributeField::Current, 1));
}

TEST(SimSectorTest, ModelIsBlankPaddedAtItsOffset) {
    Sector id = BuildIdentify("QV-SIM DISK 0");
    EXPECT_EQ(id[34], 'Q');
    EXPECT_EQ(id[34 + 13], ' ');
    EXPECT_EQ(id[34 + 39], ' ');
    EXPECT_EQ(id[34 + 40], 0);
    EXPECT_EQ(ModelOf(id), "QV-SIM DISK 0");
    EXPECT_FALSE(SetModel(id, std::string(41, 'X')));
    EXPECT_TRUE(SetModel(id, std::string(40, 'X')));
    EXPECT_EQ(ModelOf(id), std::string(40, 'X'));
}

} // namespace
