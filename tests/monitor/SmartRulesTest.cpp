// The pure parts of the SMART check: the 64-bit split of the rules' hexadecimal texts, the
// judgement of an attribute, the model taken from the identification, the once-per-run note
// and the event-log texts.
#include "monitor/SmartDiskModel.h"
#include "monitor/SmartEvents.h"
#include "monitor/SmartJudge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace qv::monitor;

// The low half is read from the last eight characters and the high half from those before them, at
// most eight. "123456789" thus splits into "1" and "23456789". Each half stops at its first
// character that is not a hexadecimal digit, so "12x4" gives 0x12 and an empty half gives 0.
TEST(SmartRuleText, HexSplitsIntoHalves) {
    struct Case {
        const char* text;
        DWORD high, low;
    } cases[] = {
        {"123456789", 0x1, 0x23456789},
        {"0", 0, 0},
        {"", 0, 0},
        {"A", 0, 0xA},
        {"FFFFFFFF", 0, 0xFFFFFFFF},
        {"FFFFFFFFFF00", 0xFFFF, 0xFFFFFF00},
        {"1122334455667788", 0x11223344, 0x55667788},
        {"11223344AA55667788", 0x11223344, 0x55667788}, // digits beyond 16 drop out of the middle
        {"12x4", 0, 0x12},                              // leading digits only
        {"zz", 0, 0},
        {"1z23456789", 0x1, 0x23456789}, // each half on its own
    };
    for (const Case& c : cases) {
        const Hex64 h = SplitHex64(c.text);
        EXPECT_EQ(h.high, c.high) << c.text;
        EXPECT_EQ(h.low, c.low) << c.text;
    }
}

TEST(SmartRuleText, NamesAreCutToTheirField) {
    char field[QV_SMART_RULE_NAME + 1];
    const std::string longName(100, 'n');
    // The size passed includes the terminating zero, and 42 characters of the 100 remain.
    CopyCut(field, sizeof field, longName.c_str());
    EXPECT_EQ(std::string(field), std::string(42, 'n'));
    // The field still holds the long name, so this also shows that a shorter text gets its own end
    // and no old characters follow it.
    CopyCut(field, sizeof field, "Temperature");
    EXPECT_STREQ(field, "Temperature");
}

namespace {

// The raw value is stored low byte first: 0x105 becomes 05 01 00 00 00 00. Bits above the 48th are
// dropped. The worst value simply repeats the current one.
QV_SMART_ATTRIBUTE Attribute(BYTE id, BYTE current, std::uint64_t raw = 0) {
    QV_SMART_ATTRIBUTE a{};
    a.bId = id;
    a.bCurrent = current;
    a.bWorst = current;
    for (int i = 0; i < 6; ++i)
        a.bRaw[i] = static_cast<BYTE>(raw >> (8 * i));
    return a;
}

// Entries keep the order of the list, duplicates included, which the test of the first match
// relies on. The list has to fit the table.
QV_SMART_THRESHOLD_TABLE Thresholds(std::initializer_list<std::pair<BYTE, BYTE>> entries) {
    QV_SMART_THRESHOLD_TABLE t{};
    int i = 0;
    for (auto [id, threshold] : entries) {
        t.entry[i].bId = id;
        t.entry[i].bThreshold = threshold;
        ++i;
    }
    return t;
}

// A setting with one rule in slot 0; the other slots stay zero. Threshold and mask are hexadecimal
// texts, so "64" stands for 100.
QV_SMART_SETTING Model(BYTE id, const char* threshold, int rawFlag, const char* mask) {
    QV_SMART_SETTING m{};
    std::strcpy(m.szModel, "QV-SIM DISK 0");
    QV_SMART_RULE& r = m.rule[0];
    r.bId = id;
    std::strcpy(r.szName, "Rule");
    const Hex64 t = SplitHex64(threshold);
    r.dwThresholdHigh = t.high;
    r.dwThresholdLow = t.low;
    r.nRawFlag = rawFlag;
    const Hex64 k = SplitHex64(mask);
    r.dwMaskHigh = k.high;
    r.dwMaskLow = k.low;
    return m;
}

} // namespace

TEST(SmartJudge, Cases) {
    const QV_SMART_THRESHOLD_TABLE drive = Thresholds({{5, 36}, {9, 0}, {194, 0}, {1, 16}});
    // With the raw flag set, a raw value at or above the threshold fails. Any raw value reaches 0,
    // so this rule fails even for raw 0.
    const QV_SMART_SETTING rawAlways = Model(5, "0", 1, "0");
    // The mask names the bits to leave out: 0x105 without the bits of 0xFF00 is 5, which stays
    // below 0x10.
    const QV_SMART_SETTING rawMasked = Model(5, "10", 1, "FF00");
    // Without the raw flag the current value is compared and fails at or below the threshold: 100
    // fails, 101 passes.
    const QV_SMART_SETTING current64 = Model(5, "64", 0, "0");
    // Nine digits put a 1 into the high half and 0 into the low half. A comparison of the low
    // halves alone would let current 255 pass.
    const QV_SMART_SETTING huge = Model(5, "100000000", 0, "0");
    const QV_SMART_SETTING otherId = Model(7, "0", 1, "0");
    struct Case {
        const char* name;
        QV_SMART_ATTRIBUTE attribute;
        const QV_SMART_SETTING* model;
        SmartVerdict verdict;
    } cases[] = {
        {"empty entry", Attribute(0, 0), &rawAlways, SmartVerdict::Empty},
        {"above the drive's threshold", Attribute(5, 100), nullptr, SmartVerdict::Passed},
        {"at the drive's threshold", Attribute(5, 36), nullptr, SmartVerdict::DriveThreshold},
        {"below the drive's threshold", Attribute(5, 20), nullptr, SmartVerdict::DriveThreshold},
        {"drive threshold 0 always passes", Attribute(9, 0), nullptr, SmartVerdict::Passed},
        {"no threshold entry", Attribute(12, 1), nullptr, SmartVerdict::Passed},
        {"rule threshold 0 with raw flag always fails", Attribute(5, 100, 0), &rawAlways,
         SmartVerdict::RuleRaw},
        {"raw 0x105 masked by FF00 is 5, below 0x10", Attribute(5, 100, 0x105), &rawMasked,
         SmartVerdict::Passed},
        {"raw 0x10 reaches 0x10", Attribute(5, 100, 0x10), &rawMasked, SmartVerdict::RuleRaw},
        {"raw 0x0F stays below", Attribute(5, 100, 0x0F), &rawMasked, SmartVerdict::Passed},
        {"rule 64 against current 100", Attribute(5, 100), &current64, SmartVerdict::RuleCurrent},
        {"rule 64 against current 101", Attribute(5, 101), &current64, SmartVerdict::Passed},
        {"a rule of 2^32 always fails", Attribute(5, 255), &huge, SmartVerdict::RuleCurrent},
        {"a rule for another id", Attribute(5, 100), &otherId, SmartVerdict::Passed},
        {"the drive's threshold comes first", Attribute(5, 30), &rawMasked, SmartVerdict::DriveThreshold},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeAttribute(c.attribute, drive, c.model), c.verdict) << c.name;
        // Failed must agree with the verdict in each case; an empty entry counts as not failed,
        // just like a passed one.
        EXPECT_EQ(Failed(JudgeAttribute(c.attribute, drive, c.model)),
                  c.verdict != SmartVerdict::Passed && c.verdict != SmartVerdict::Empty)
            << c.name;
    }
}

TEST(SmartJudge, TheFirstMatchingThresholdAndRuleCount) {
    // Current 50 would fail against 99, so a pass proves that the search stopped at the first
    // entry, whose threshold 0 switches the comparison off.
    const QV_SMART_THRESHOLD_TABLE drive = Thresholds({{5, 0}, {5, 99}}); // the second is not looked at
    EXPECT_EQ(JudgeAttribute(Attribute(5, 50), drive, nullptr), SmartVerdict::Passed);
    // Threshold 0 without the raw flag passes here, because current 50 is above 0.
    QV_SMART_SETTING model = Model(5, "0", 0, "0");
    model.rule[1] = model.rule[0];
    model.rule[1].nRawFlag = 1; // would always fail, but the first rule for 5 decides
    EXPECT_EQ(JudgeAttribute(Attribute(5, 50), drive, &model), SmartVerdict::Passed);
}

TEST(SmartModels, TheFirstExactMatchIsTaken) {
    QV_SMART_SETTING table[3] = {};
    std::strcpy(table[0].szModel, "qv-sim disk 0");
    std::strcpy(table[1].szModel, "QV-SIM DISK 0");
    std::strcpy(table[2].szModel, "QV-SIM DISK 0");
    // Entry 0 differs in case alone and is skipped. Entries 1 and 2 are equal, so comparing
    // addresses shows that the earlier one was taken.
    EXPECT_EQ(FindModelRules(table, 3, "QV-SIM DISK 0"), &table[1]);
    // The beginning of a model name is not enough; the whole text must match.
    EXPECT_EQ(FindModelRules(table, 3, "QV-SIM DISK"), nullptr);
    EXPECT_EQ(FindModelRules(nullptr, 0, "QV-SIM DISK 0"), nullptr);
}

namespace {
// The field is filled with blanks first and length bytes are laid over it, so zeros inside the
// text can be part of a case. The length may not exceed the field's 40 bytes. The characters stand
// in reading order and are expected back in that order.
std::string Taken(const char* text, std::size_t length) {
    QV_IDENTIFY_DEVICE id{};
    std::memset(id.sModelNumber, ' ', sizeof id.sModelNumber);
    std::memcpy(id.sModelNumber, text, length);
    char model[kModelBuffer];
    TakeModel(id, model);
    return model;
}
} // namespace

// Blanks and zeros at the end are removed together: 13 characters, three blanks, two zeros and the
// padding leave the 13. The first character is exempt, so a blank field gives one blank, while a
// field that starts with a zero gives an empty text.
TEST(SmartModels, TrailingBlanksAndZerosGoTheFirstCharacterStays) {
    struct Case {
        const char* field; // padded with blanks to 40
        std::size_t length;
        const char* model;
    } cases[] = {
        {"QV-SIM DISK 0", 13, "QV-SIM DISK 0"},
        {"QV-SIM DISK 0   \0\0", 18, "QV-SIM DISK 0"},
        {" LEADING", 8, " LEADING"},
        {"", 0, " "}, // all blanks: the first one stays
        {"\0", 1, ""},
        {"A\0B", 3, "A"}, // a zero ends the text
        {"0123456789012345678901234567890123456789", 40, "0123456789012345678901234567890123456789"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Taken(c.field, c.length), c.model) << '"' << c.field << '"';
}

// True tells the caller to write the event. A new id takes the next free slot, and an id found in
// a slot gives false.
TEST(SmartEvents, AnAttributeIsWrittenOncePerDiskAndRun) {
    QV_SMART_LOGGED slots[QV_SMART_ENTRIES] = {};
    EXPECT_TRUE(NoteLoggedOnce(slots, 5));
    EXPECT_TRUE(NoteLoggedOnce(slots, 194));
    EXPECT_FALSE(NoteLoggedOnce(slots, 5));
    EXPECT_FALSE(NoteLoggedOnce(slots, 194));
    EXPECT_EQ(slots[0].bId, 5);
    EXPECT_EQ(slots[0].nFlag, 1);
    EXPECT_EQ(slots[1].bId, 194);
}

TEST(SmartEvents, WithAllSlotsTakenAnotherIdIsWrittenEveryTime) {
    QV_SMART_LOGGED slots[QV_SMART_ENTRIES] = {};
    for (int id = 1; id <= QV_SMART_ENTRIES; ++id)
        ASSERT_TRUE(NoteLoggedOnce(slots, static_cast<BYTE>(id)));
    // No slot is free to remember 200, so it is new on each call. The ids stored before stay
    // known, as 30 shows.
    EXPECT_TRUE(NoteLoggedOnce(slots, 200));
    EXPECT_TRUE(NoteLoggedOnce(slots, 200));
    EXPECT_FALSE(NoteLoggedOnce(slots, 30));
}

TEST(SmartEvents, Texts) {
    EXPECT_EQ(NotSupportText(1, "QV-SIM DISK 1").str(),
              "\nDevice (1) QV-SIM DISK 1\nSMART Status Changed to Not Support.");
    EXPECT_EQ(AttributeFailedText(5, "Reallocated Sectors Count", 0, "QV-SIM DISK 0").str(),
              "\nAttribute (5) Reallocated Sectors Count\nDevice (0) QV-SIM DISK 0");
    // An empty rule name leaves the blank after the bracket in place.
    EXPECT_EQ(AttributeFailedText(9, "", 1, "M").str(), "\nAttribute (9) \nDevice (1) M");
}

TEST(SmartEvents, TheDataIsTheDrivesTwelveBytes) {
    // The digits are chosen so that the raw bytes come out as 01 to 06 in order.
    QV_SMART_ATTRIBUTE a = Attribute(194, 65, 0x0605040302'01ull);
    a.wFlags = 0x1234;
    a.bWorst = 52;
    a.bReserved = 0xEE;
    const QV_ATA_ATTRIBUTE e = QvAtaAttributeOf(a);
    // The word of flags lies at offset 1, low byte first, so 0x1234 reads 0x34, 0x12. The
    // comparison holds only if the structure has no padding before that word.
    const BYTE expected[12] = {194, 0x34, 0x12, 65, 52, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xEE};
    EXPECT_EQ(std::memcmp(&e, expected, 12), 0);
}
