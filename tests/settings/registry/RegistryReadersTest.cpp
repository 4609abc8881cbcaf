// The self-contained readers: inverted outputs, driver-open retries, turn-off entries, the core
// voltage window and the power scheme's disk turn-off time.
#include "settings/CQV_Registry.h"
#include "tests/settings/registry/SettingsFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stores chosen texts or bytes and checks what single CQV_Registry readers make of them, both the
// returned status and the output variables. Most tests are tables whose rows share one store, so a
// row for a missing value has to run before the value is stored or remove it first. Outputs start
// at marker values such as -1, 77, 99 or 12345, which tell an untouched variable from one that was
// set to 0. The PowerScheme tests work below HKEY_CURRENT_USER instead of the settings key and
// change one store step by step.
class RegistryReaders : public qv::test::SettingsTest {};

// The whole text must be "1": the trailing space in "1 " turns the output off, although a numeric
// conversion would accept it.
TEST_F(RegistryReaders, InvertParamIsOnOnlyForExactlyOne) {
    struct Case {
        const char* stored; // null: missing
        int on;
    } cases[] = {{nullptr, 0}, {"1", 1}, {"0", 0}, {"1 ", 0}, {"", 0}};
    for (const Case& c : cases) {
        // A null row stores nothing and no row removes the value again, so the missing case has to
        // stay first in the table.
        if (c.stored)
            Put("INVERT", "Alarm", c.stored);
        int on = -1;
        // The return value is 1 for a missing value as well, so callers learn nothing from it
        // about whether the setting exists.
        EXPECT_EQ(CQV_Registry().GetRegInvertParam("INVERT", 11, &on), 1);
        EXPECT_EQ(on, c.on) << (c.stored ? c.stored : "(missing)");
    }
}

// An unreadable value and a readable one that is no number end differently: the first gives the
// fallback 2 or 5000, the second gives 0. Leading blanks, a minus sign and trailing letters are
// accepted, as "12abc" gives 12.
TEST_F(RegistryReaders, RetryParamAndItsFallbacks) {
    struct Case {
        int access;
        const char* stored; // null: missing (the cases run in order on one store)
        int value;
    } cases[] = {
        {20, nullptr, 2}, {21, nullptr, 5000}, {22, nullptr, 77}, // unreadable: fallbacks, or unchanged
        {20, "180", 180}, {21, "1000", 1000},  {20, "-3", -3},    {20, "12abc", 12}, {20, "abc", 0},
        {20, "", 0},      {20, " 7", 7},       {22, "9", 0}, // 22 selects no value: the read succeeds, on the
                                                             // cleared buffer
    };
    for (const Case& c : cases) {
        // The same text goes into both values, so a row can use access 20 or 21 without naming the
        // value it reads.
        if (c.stored) {
            Put("RETRY", "Retry", c.stored);
            Put("RETRY", "Wait", c.stored);
        }
        int value = 77;
        EXPECT_EQ(CQV_Registry().GetRegRetryParam("RETRY", c.access, &value), 1);
        EXPECT_EQ(value, c.value) << c.access << " " << (c.stored ? c.stored : "(missing)");
    }
}

// Item is read before Time, and each output is written as soon as its own read succeeds. Without
// Time the item is already copied when the error is returned (02); without Item the reader stops
// and leaves the stored 60 unread (03). A failed status therefore does not mean that both outputs
// are unchanged.
TEST_F(RegistryReaders, TurnoffEntries) {
    Put("MIRROR\\Policies\\00", "Item", "Never");
    Put("MIRROR\\Policies\\00", "Time", "0");
    Put("MIRROR\\Policies\\01", "Item", "After 5 minutes");
    Put("MIRROR\\Policies\\01", "Time", "300");
    Put("MIRROR\\Policies\\02", "Item", "No time given");
    Put("MIRROR\\Policies\\03", "Time", "60");
    Put("MIRROR\\Policies\\04", "Item", "A label of thirty characters!!");
    Put("MIRROR\\Policies\\04", "Time", "1200");
    struct Case {
        const char* subkey;
        int status;
        const char* item;
        unsigned long time;
    } cases[] = {
        {"00", ERROR_SUCCESS, "Never", 0},
        {"01", ERROR_SUCCESS, "After 5 minutes", 300},
        {"02", ERROR_FILE_NOT_FOUND, "No time given", 99},  // item copied, time left
        {"03", ERROR_FILE_NOT_FOUND, "untouched", 99},      // nothing written
        {"04", ERROR_SUCCESS, "A label of thirty c", 1200}, // cut to the 20-character field
        {"05", ERROR_FILE_NOT_FOUND, "untouched", 99},
    };
    for (const Case& c : cases) {
        CQV_Registry reg(CString("MIRROR\\Policies\\") + c.subkey);
        char item[20];
        std::strcpy(item, "untouched");
        char guard[8] = "guard";
        unsigned long time = 99;
        EXPECT_EQ(reg.GetRegTurnoffEntry(item, &time), c.status) << c.subkey;
        EXPECT_STREQ(item, c.item) << c.subkey;
        EXPECT_EQ(time, c.time) << c.subkey;
        EXPECT_STREQ(guard, "guard");
    }
    // The optional third argument is the size of the item buffer, closing zero included: 6 bytes
    // hold "A lab" and the zero. Cutting the label is not an error.
    CQV_Registry reg("MIRROR\\Policies\\04");
    char small[6];
    unsigned long time = 0;
    EXPECT_EQ(reg.GetRegTurnoffEntry(small, &time, sizeof small), ERROR_SUCCESS);
    EXPECT_STREQ(small, "A lab");
}

// Reading stops at the first character that is no digit, so the minus sign makes "-5" a 0. A
// number too large for the type stays at the maximum, 0xFFFFFFFF, instead of wrapping round.
TEST_F(RegistryReaders, VcoreALimitIsTheLeadingDigits) {
    struct Case {
        const char* stored;
        unsigned int limit;
    } cases[] = {
        {nullptr, 0}, {"8", 8}, {"12x", 12}, {"x", 0}, {"", 0}, {"-5", 0}, {"99999999999", 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        if (c.stored)
            Put("LIMIT", "VcoreALimit", c.stored);
        EXPECT_EQ(CQV_Registry().GetVcoreALimit(), c.limit) << (c.stored ? c.stored : "(missing)");
    }
}

// The tolerance works as a percentage to both sides. With "0" both limits for vid 0 are 109, and
// "8" spreads them to 118 and 100; "100" doubles the upper limit of vid 10 from 78 to 156 and
// takes the lower to 0. Vid 35 yields 0 for both even with a tolerance set.
TEST_F(RegistryReaders, CoreVoltageWindowOfAVidCode) {
    struct Case {
        const char* tolerance; // null: missing
        int vid;
        int upper, lower;
    } cases[] = {
        {"8", 0, 118, 100},    {"8", 10, 84, 71},  {"8", 20, 50, 43},   {"8", 35, 0, 0},
        {nullptr, 10, 78, 78}, {"0", 0, 109, 109}, {"100", 10, 156, 0},
    };
    for (const Case& c : cases) {
        // The null row follows rows that stored a tolerance, so the value must be taken out again.
        // Remove() asserts that the key can be opened, which is why the key is checked first.
        if (c.tolerance)
            Put("LIMIT", "VcoreALimit", c.tolerance);
        else if (KeyExists("LIMIT"))
            Remove("LIMIT", "VcoreALimit");
        int upper = -1, lower = -1;
        CQV_Registry().CpuVltCalcUpper(c.vid, &upper);
        CQV_Registry().CpuVltCalcLower(c.vid, &lower);
        EXPECT_EQ(upper, c.upper) << "vid " << c.vid << " p " << (c.tolerance ? c.tolerance : "(missing)");
        EXPECT_EQ(lower, c.lower) << "vid " << c.vid << " p " << (c.tolerance ? c.tolerance : "(missing)");
    }
}

// The power scheme below HKEY_CURRENT_USER "Control Panel\PowerCfg".
class PowerScheme : public qv::test::SettingsTest {
protected:
    static constexpr const char* kConfig = "Control Panel\\PowerCfg";

    // Takes the full key path and the exact bytes: unlike Put(), it adds neither the settings
    // prefix nor a closing zero.
    static void PutUser(const std::string& key, const char* name, const std::string& data, DWORD type) {
        PutRaw(key, name, data, type, HKEY_CURRENT_USER);
    }
    // A "Policies" record of the given size with the turn-off time at bytes 64 to 67.
    static std::string Policies(size_t size, DWORD seconds) {
        // The filler is not zero, so a reader that picks the wrong offset returns a conspicuous
        // number rather than a plausible 0.
        std::string data(size, '\x55');
        // Writes the lowest byte first: 1200 is 0x4B0, so bytes 64 to 67 become B0 04 00 00. The
        // size check lets a record end inside the field; one of 66 bytes gets just the first two.
        for (int i = 0; i < 4 && 64 + i < static_cast<int>(size); ++i)
            data[64 + i] = static_cast<char>((seconds >> (8 * i)) & 0xFF);
        return data;
    }
    // The reader's return value is ignored. Failure shows only in the preset 12345 coming back, so
    // no test may store that time.
    static unsigned long Read() {
        unsigned long seconds = 12345;
        CQV_Registry().GetRegHdPowerCfg(&seconds);
        return seconds;
    }
};

TEST_F(PowerScheme, TheTurnOffTimeOfTheActiveScheme) {
    // The explicit length 2 keeps the closing zero in the string; built from the bare literal it
    // would end before it.
    PutUser(kConfig, "CurrentPowerPolicy", std::string("3\0", 2), REG_SZ);
    PutUser(std::string(kConfig) + "\\PowerPolicies\\3", "Policies", Policies(168, 1200), REG_BINARY);
    // A second scheme with another time shows that the number in CurrentPowerPolicy picks the
    // record.
    PutUser(std::string(kConfig) + "\\PowerPolicies\\0", "Policies", Policies(168, 60), REG_BINARY);
    EXPECT_EQ(Read(), 1200u);
    PutUser(kConfig, "CurrentPowerPolicy", "0", REG_SZ); // stored without its zero
    EXPECT_EQ(Read(), 60u);
    // The field ends at 64 + 4 = 68, the smallest size that holds it. Four different bytes expose
    // a wrong order, which would give 0x04030201.
    PutUser(std::string(kConfig) + "\\PowerPolicies\\0", "Policies", Policies(68, 0x01020304), REG_BINARY);
    EXPECT_EQ(Read(), 0x01020304u) << "little-endian, and 68 bytes are enough";
}

// The steps build on one another in a single store: each leaves one thing wrong, so their order
// matters.
TEST_F(PowerScheme, AnyFailureLeavesThePreset) {
    const std::string scheme = std::string(kConfig) + "\\PowerPolicies\\3";
    EXPECT_EQ(Read(), 12345u) << "no power configuration";
    PutUser(scheme, "Policies", Policies(168, 300), REG_BINARY);
    EXPECT_EQ(Read(), 12345u) << "no CurrentPowerPolicy";
    PutUser(kConfig, "CurrentPowerPolicy", "3", REG_BINARY);
    EXPECT_EQ(Read(), 12345u) << "CurrentPowerPolicy is not text";
    PutUser(kConfig, "CurrentPowerPolicy", std::string(300, '3'), REG_SZ);
    EXPECT_EQ(Read(), 12345u) << "CurrentPowerPolicy longer than 256 bytes";
    PutUser(kConfig, "CurrentPowerPolicy", std::string("4\0", 2), REG_SZ);
    EXPECT_EQ(Read(), 12345u) << "no such scheme";
    PutUser(kConfig, "CurrentPowerPolicy", std::string("3\0", 2), REG_SZ);
    // With everything valid the same scheme is read, which shows that the failures above came from
    // CurrentPowerPolicy and not from the record.
    EXPECT_EQ(Read(), 300u);
    PutUser(scheme, "Policies", Policies(300, 300), REG_BINARY);
    EXPECT_EQ(Read(), 12345u) << "Policies longer than 256 bytes";
    PutUser(scheme, "Policies", Policies(66, 300), REG_BINARY);
    EXPECT_EQ(Read(), 12345u) << "Policies too short to hold the field";
    // Puts a valid record under the machine's root, then deletes the user's. The extra value
    // "Other" is stored in the user's key, which stays in place, so the read fails for want of the
    // value and not of the key.
    PutRaw(scheme, "Policies", Policies(168, 300), REG_BINARY, HKEY_LOCAL_MACHINE);
    PutUser(scheme, "Other", "x", REG_SZ);
    qv::test::Key key;
    ASSERT_EQ(qv::test::OpenKey(HKEY_CURRENT_USER, scheme.c_str(), &key, KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(key, "Policies"), ERROR_SUCCESS);
    EXPECT_EQ(Read(), 12345u) << "only the current user's scheme counts";
}

} // namespace
