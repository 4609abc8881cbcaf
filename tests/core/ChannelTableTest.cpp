// The channel table: the facts kept per channel that no behaviour test reaches yet, where a wrong
// entry would go unnoticed until a later subsystem reads it.
#include "devices/common/ChannelTable.h"

#include <gtest/gtest.h>

TEST(ChannelTable, NamesAndKeys) {
    const char* keys[qv::kChannelCount] = {"VOLT",  "VOLT", "VOLT",  "VOLT",   "VOLT",
                                           "VOLT",  "VOLT", "TEMP",  "TEMP",   "INPUT",
                                           "INPUT", "WDT",  "LIGHT", "MIRROR", "SMART"};
    for (int channel = 0; channel < qv::kChannelCount; ++channel)
        EXPECT_STREQ(qv::ChannelKey(channel), keys[channel]) << channel;
    EXPECT_STREQ(qv::ChannelName(0), "+3.3V");
    EXPECT_STREQ(qv::ChannelName(3), "-5.0V");
    EXPECT_STREQ(qv::ChannelName(9), "Universal Input0");
    EXPECT_STREQ(qv::ChannelName(13), "Mirror Disk");
    EXPECT_STREQ(qv::ChannelName(-1), "");
    EXPECT_STREQ(qv::ChannelName(15), "");
    EXPECT_STREQ(qv::ChannelKey(15), "");
}

TEST(ChannelTable, StatusRecordBitsInTheRecordsOrder) {
    // ERR and ERRM: VcoreA first, then +3.3V to -12V, VcoreB, CPU before System; no input has one.
    const int bits[qv::kChannelCount] = {1, 2, 3, 4, 5, 0, 6, 8, 7, -1, -1, 9, 10, 11, 12};
    for (int channel = 0; channel < qv::kChannelCount; ++channel)
        EXPECT_EQ(qv::StatusBit(channel), bits[channel]) << channel;
    EXPECT_EQ(qv::StatusBit(15), -1);
}

TEST(ChannelTable, OnlyTheSecondInputReadsTheSecondValuesAndOnlyTheMirrorLogsWithoutAKey) {
    for (int channel = 0; channel < qv::kChannelCount; ++channel) {
        EXPECT_EQ(qv::UsesSecondValues(channel), channel == 10) << channel;
        EXPECT_STREQ(qv::EventLogKey(channel), channel == 13 ? "" : qv::ChannelKey(channel)) << channel;
    }
}

TEST(ChannelTable, NumbersOutsideTheTableAreNoChannelOfAnyKind) {
    for (int channel : {-1, 15, 1000}) {
        EXPECT_EQ(qv::FindChannel(channel), nullptr) << channel;
        EXPECT_FALSE(qv::ChannelIs(channel, qv::ChannelKind::Voltage)) << channel;
        EXPECT_FALSE(qv::UsesSecondValues(channel)) << channel;
        EXPECT_STREQ(qv::EventLogKey(channel), "") << channel;
    }
    EXPECT_EQ(qv::FindChannel(12)->kind, qv::ChannelKind::Backlight);
}
