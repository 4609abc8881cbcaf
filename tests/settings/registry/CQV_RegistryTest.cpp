// CQV_Registry's value layout, Read and Write, the flag rule and the accessors' key conditions.
#include "settings/CQV_Registry.h"
#include "settings/RegistryLayout.h"
#include "tests/settings/registry/SettingsFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Accessor = int (CQV_Registry::*)(const CString&);

// Adds nothing to the fixture; it gives the tests that work on stored values a suite name of their
// own. The layout tests use plain TEST because they only compare names held in the object.
class CQV_RegistryTest : public qv::test::SettingsTest {};

// The same access number means different values under different keys: 7 is "Shutdown" for "VOLT",
// "Turnoff" for "MIRROR", "Polling" for "SMART" and nothing for "LIGHT". A number outside a key's
// layout, -1 included, gives an empty name, and an unknown key such as "OTHER" gets the "VOLT"
// names.
TEST(CQV_RegistryLayout, ValueNamesByKeyAndAccessNumber) {
    struct Case {
        const char* key;
        int access;
        const char* name;
    } cases[] = {
        {"VOLT", 0, "Flag"},
        {"VOLT", 7, "Shutdown"},
        {"VOLT", 8, ""},
        {"TEMP", 6, "Popedit"},
        {"OTHER", 1, "Event"},
        {"input", 9, ""}, // case matters: "VOLT" layout
        {"INPUT", 8, ""},
        {"INPUT", 9, "Flag2"},
        {"INPUT", 15, "Shutdown2"},
        {"INPUT", 16, ""},
        {"WDT", 8, "Reset"},
        {"WDT", 9, "Timeout"},
        {"LIGHT", 7, ""},
        {"MIRROR", 7, "Turnoff"},
        {"SMART", 7, "Polling"},
        {"SMART", 8, "Logfile"},
        {"MISC", 0, "Flag"},
        {"MISC", 1, "ShutForce"},
        {"MISC", 3, ""},
        {"INVERT", 0, ""},
        {"INVERT", 11, "Alarm"},
        {"RETRY", 21, "Wait"},
        {"RETRY", 0, ""},
        {"NETRAS", 5, "Alam"},
        {"NETRAS", 14, "NoLog"},
        {"LIMIT", 1, "VcoreALimit"},
        {"LIMIT", 16, "WarningVolt"},
        {"VOLT", -1, ""},
    };
    for (const Case& c : cases) {
        CQV_Registry reg(c.key);
        // A name set beforehand tells a number that clears the name from one that leaves the last
        // name in place.
        reg.m_strValueName = "previous";
        reg.SetRegAccessKey(c.key, c.access);
        EXPECT_EQ(reg.m_strValueName, c.name) << c.key << " " << c.access;
        // The constructor builds the path from the key, and choosing a value must not add the key
        // to it a second time.
        EXPECT_EQ(reg.m_strSubKey, CString("SOFTWARE\\QV3820\\") + c.key) << "the key path stays";
    }
}

// The rows of "TEMP" (and of any key) give its defaults; the names must be those SetRegAccessKey
// chooses for the key, or the defaults walk would read one value and write another.
TEST(CQV_RegistryLayout, EveryRowIsTheValueItsKeySelects) {
    // The rows come from the layout table itself, so a row added there is checked without a change
    // here.
    for (const qv::RegistryKeyEntry& key : qv::RegistryLayout()) {
        for (const qv::RegistryValueEntry& value : key.values) {
            CQV_Registry reg(key.key);
            reg.SetRegAccessKey(key.key, value.access);
            EXPECT_EQ(reg.m_strValueName, value.name) << key.key << " " << value.access;
        }
    }
}

// The flag is a comparison with the whole text "1", not a number parsed from it: "01", "1 " and
// "11" are all off, and so is an empty text.
TEST_F(CQV_RegistryTest, OnlyExactlyOneIsOn) {
    struct Case {
        std::string stored;
        int flag;
    } cases[] = {{"1", 1}, {"0", 0},  {"1 ", 0}, {" 1", 0}, {"true", 0},
                 {"", 0},  {"11", 0}, {"01", 0}, {"2", 0}};
    for (const Case& c : cases) {
        Put("VOLT", "Flag", c.stored);
        CQV_Registry reg("VOLT");
        // Reading and judging are two steps. GetRegFlag succeeds for whatever text is stored and
        // only fills m_szRegBuff; GetRegBuffChk then turns that text into 0 or 1.
        EXPECT_EQ(reg.GetRegFlag("VOLT"), ERROR_SUCCESS) << '"' << c.stored << '"';
        // Neither result is -1, so the check also proves that the flag is written when it is off.
        int flag = -1;
        reg.GetRegBuffChk(&flag);
        EXPECT_EQ(flag, c.flag) << '"' << c.stored << '"';
        EXPECT_STREQ(reg.m_szRegBuff, c.stored.c_str());
    }
}

// The buffer is shared by all reads of one object and a failed read does not clear it. A caller
// must look at the status before GetRegBuffChk: here the alarm value is missing, yet the check
// still answers 1 from the flag read before.
TEST_F(CQV_RegistryTest, AFailedReadKeepsTheBuffer) {
    Put("VOLT", "Flag", "1");
    CQV_Registry reg("VOLT");
    ASSERT_EQ(reg.GetRegFlag("VOLT"), ERROR_SUCCESS);
    EXPECT_EQ(reg.GetRegAlarm("VOLT"), ERROR_FILE_NOT_FOUND);
    int flag = 0;
    reg.GetRegBuffChk(&flag);
    EXPECT_EQ(flag, 1) << "the flag check reports on the older text";

    // A missing key gives the same status as a missing value, so the status alone does not tell
    // them apart.
    CQV_Registry fresh("TEMP");
    EXPECT_EQ(fresh.GetRegFlag("TEMP"), ERROR_FILE_NOT_FOUND) << "missing key";
    // flag still holds 1 from the check above, so 0 here is a fresh answer taken from the empty
    // buffer.
    fresh.GetRegBuffChk(&flag);
    EXPECT_EQ(flag, 0) << "a new object's buffer is cleared";
    for (char c : fresh.m_szRegBuff)
        ASSERT_EQ(c, '\0');
}

TEST_F(CQV_RegistryTest, TextsReadTheSameWithOrWithoutTheirZero) {
    // The buffer holds 256 bytes, so 255 characters and a zero are the longest text that fits. 255
    // bytes stored without a zero are read and given one; 256 without a zero leave no room for it
    // and fail with ERROR_MORE_DATA, as do the longer rows.
    struct Case {
        std::string stored;
        int status;
        const char* text; // null: the buffer is not changed
    } cases[] = {
        {std::string("abc\0", 4), ERROR_SUCCESS, "abc"},
        {"abc", ERROR_SUCCESS, "abc"},
        {std::string("\0", 1), ERROR_SUCCESS, ""},
        {"", ERROR_SUCCESS, ""},
        {std::string(255, 'x') + '\0', ERROR_SUCCESS, nullptr},
        {std::string(255, 'y'), ERROR_SUCCESS, nullptr},
        {std::string(256, 'z'), ERROR_MORE_DATA, nullptr},
        {std::string(256, 'z') + '\0', ERROR_MORE_DATA, nullptr},
        {std::string(300, 'w') + '\0', ERROR_MORE_DATA, nullptr},
    };
    for (const Case& c : cases) {
        // The bytes are stored raw because the rows differ in whether they end with a zero.
        PutRaw(Path("VOLT"), "Popedit", c.stored);
        CQV_Registry reg("VOLT");
        std::strcpy(reg.m_szRegBuff, "before");
        EXPECT_EQ(reg.GetPopEdit("VOLT"), c.status) << c.stored.size() << " bytes";
        // A failed read must leave "before" in place. A row that succeeds with a null text is one
        // of the two with 255 characters, which are checked by their length.
        if (c.status != ERROR_SUCCESS)
            EXPECT_STREQ(reg.m_szRegBuff, "before") << c.stored.size() << " bytes";
        else if (c.text)
            EXPECT_STREQ(reg.m_szRegBuff, c.text);
        else
            EXPECT_EQ(std::strlen(reg.m_szRegBuff), 255u);
    }
}

TEST_F(CQV_RegistryTest, WriteStoresTheTextWithItsZeroAndCreatesTheKey) {
    // The key lies several levels deep and does not exist yet, so Write has to create the path
    // down to "00".
    CQV_Registry reg("MIRROR\\Policies\\00");
    // The name is set directly, without SetRegAccessKey, since Write uses whatever name the object
    // holds.
    reg.m_strValueName = "Item";
    std::strcpy(reg.m_szRegBuff, "Never");
    EXPECT_EQ(reg.Write(), ERROR_SUCCESS);
    qv::test::Key key;
    ASSERT_EQ(qv::test::OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\MIRROR\\Policies\\00", &key),
              ERROR_SUCCESS);
    LONG status = 0;
    DWORD type = 0;
    // Five letters and the zero make six bytes. The length is given because a string built from
    // the literal alone would stop at the zero.
    EXPECT_EQ(qv::test::GetData(key, "Item", &status, &type), std::string("Never\0", 6));
    EXPECT_EQ(type, REG_SZ);

    CQV_Registry full("VOLT");
    full.SetRegAccessKey("VOLT", 6);
    // With the buffer full there is no zero to find, so Write must take the buffer's size as the
    // limit of the text.
    std::memset(full.m_szRegBuff, 'q', sizeof full.m_szRegBuff); // no zero at all
    EXPECT_EQ(full.Write(), ERROR_SUCCESS);
    EXPECT_EQ(Get("VOLT", "Popedit"), std::string(256, 'q')) << "stored whole, never read past the buffer";
}

// Number 8 selects no value for "INPUT", so the name is empty. Read then only reports whether the
// key can be opened, and Write only creates the key. ERROR_SUCCESS from Read is therefore no proof
// that the buffer was filled.
TEST_F(CQV_RegistryTest, AnAccessNumberWithoutAValue) {
    CQV_Registry missing("INPUT");
    missing.SetRegAccessKey("INPUT", 8);
    EXPECT_EQ(missing.Read(), ERROR_FILE_NOT_FOUND) << "the key is missing";
    EXPECT_EQ(missing.Write(), ERROR_SUCCESS);
    EXPECT_TRUE(KeyExists("INPUT")) << "Write creates the key";
    EXPECT_TRUE(Names("INPUT").empty()) << "and sets no value";

    // This part relies on the Write above: "INPUT" exists by now, so the same Read that failed
    // before succeeds, and the buffer keeps its text.
    CQV_Registry reg("INPUT");
    std::strcpy(reg.m_szRegBuff, "kept");
    reg.SetRegAccessKey("INPUT", 8);
    EXPECT_EQ(reg.Read(), ERROR_SUCCESS);
    EXPECT_STREQ(reg.m_szRegBuff, "kept");

    // Storing any value creates the "MISC" key, without which the read below would fail for the
    // missing key instead.
    Put("MISC", "Flag", "1");
    CQV_Registry misc("MISC");
    std::strcpy(misc.m_szRegBuff, "kept");
    EXPECT_EQ(misc.GetRegLed("MISC"), ERROR_SUCCESS) << "access number 3 is not in the \"MISC\" layout";
    EXPECT_STREQ(misc.m_szRegBuff, "kept");
}

TEST_F(CQV_RegistryTest, AccessorsWithAKeyConditionReturnOneWithoutReading) {
    // Every value exists, so a read would succeed and change the buffer.
    for (const char* key : {"VOLT", "INPUT", "MIRROR", "SMART", "MISC", "WDT", "input"}) {
        // "input" names the same stored key as "INPUT", so its round writes the same values again.
        for (const char* name : {"Flag2", "Alarm2", "LED2", "Buzzer2", "Message2", "Popedit2", "Shutdown2",
                                 "Shutdown", "ShutForce", "Timeout", "Turnoff", "Polling", "Logfile"})
            Put(key, name, "read");
    }
    // A result of 1 means the accessor refused the key, and 0 that it read the value. The
    // condition minds letter case: "input" and "wdt" are refused although the store would find
    // both keys.
    struct Case {
        Accessor accessor;
        const char* key;
        int result;
    } cases[] = {
        {&CQV_Registry::GetRegFlag2, "VOLT", 1},
        {&CQV_Registry::GetRegFlag2, "input", 1},
        {&CQV_Registry::GetRegAlarm2, "VOLT", 1},
        {&CQV_Registry::GetRegLed2, "MISC", 1},
        {&CQV_Registry::GetRegBuzzer2, "WDT", 1},
        {&CQV_Registry::GetRegMessage2, "SMART", 1},
        {&CQV_Registry::GetPopEdit2, "VOLT", 1},
        {&CQV_Registry::GetRegShutdown2, "MIRROR", 1},
        {&CQV_Registry::GetRegShutdown, "MIRROR", 1},
        {&CQV_Registry::GetRegShutdown, "SMART", 1},
        {&CQV_Registry::GetRegShutForce, "VOLT", 1},
        {&CQV_Registry::GetRegTimeout, "VOLT", 1},
        {&CQV_Registry::GetRegTurnoff, "SMART", 1},
        {&CQV_Registry::GetRegPollingTime, "MIRROR", 1},
        {&CQV_Registry::GetRegLogFile, "WDT", 1},
        {&CQV_Registry::GetRegTimeout, "wdt", 1},
        // The matching keys do read.
        {&CQV_Registry::GetRegFlag2, "INPUT", 0},
        {&CQV_Registry::GetRegShutdown2, "INPUT", 0},
        {&CQV_Registry::GetRegShutdown, "VOLT", 0},
        {&CQV_Registry::GetRegShutForce, "MISC", 0},
        {&CQV_Registry::GetRegTimeout, "WDT", 0},
        {&CQV_Registry::GetRegTurnoff, "MIRROR", 0},
        {&CQV_Registry::GetRegPollingTime, "SMART", 0},
        {&CQV_Registry::GetRegLogFile, "SMART", 0},
    };
    for (const Case& c : cases) {
        CQV_Registry reg(c.key);
        std::strcpy(reg.m_szRegBuff, "untouched");
        EXPECT_EQ((reg.*c.accessor)(c.key), c.result) << c.key;
        // The buffer is the evidence: a refusal must leave "untouched", and a read must replace it
        // with "read".
        EXPECT_STREQ(reg.m_szRegBuff, c.result == 1 ? "untouched" : "read") << c.key;
    }
}

// The key name is matched twice, by different rules. The store ignores letter case, so "input"
// opens "INPUT"; the choice of layout does not, so "input" gets the "VOLT" names. "Flag" has a
// name in both layouts and is read, while number 9 finds no name even though "Flag2" is stored.
TEST_F(CQV_RegistryTest, AKeyInOtherLetterCaseReadsTheSameKeyWithTheVoltLayout) {
    Put("INPUT", "Flag", "1");
    Put("INPUT", "Flag2", "1");
    CQV_Registry reg("input");
    EXPECT_EQ(reg.GetRegFlag("input"), ERROR_SUCCESS) << "the store finds INPUT";
    EXPECT_STREQ(reg.m_szRegBuff, "1");
    // A new marker replaces the "1" read above, so that the last check shows Read left the buffer
    // alone.
    std::strcpy(reg.m_szRegBuff, "x");
    reg.SetRegAccessKey("input", 9);
    EXPECT_EQ(reg.m_strValueName, "") << "\"input\" is not \"INPUT\": access number 9 selects nothing";
    EXPECT_EQ(reg.Read(), ERROR_SUCCESS);
    EXPECT_STREQ(reg.m_szRegBuff, "x");
}

// "INPUT" is used because its layout has both the plain values and those ending in 2, so one key
// serves the whole table.
TEST_F(CQV_RegistryTest, EveryItemAccessorReadsItsValue) {
    struct Case {
        Accessor accessor;
        const char* name;
    } cases[] = {
        {&CQV_Registry::GetRegFlag, "Flag"},           {&CQV_Registry::GetRegEventFlag, "Event"},
        {&CQV_Registry::GetRegAlarm, "Alarm"},         {&CQV_Registry::GetRegLed, "LED"},
        {&CQV_Registry::GetRegBuzzer, "Buzzer"},       {&CQV_Registry::GetRegMessage, "Message"},
        {&CQV_Registry::GetPopEdit, "Popedit"},        {&CQV_Registry::GetRegShutdown, "Shutdown"},
        {&CQV_Registry::GetRegFlag2, "Flag2"},         {&CQV_Registry::GetRegAlarm2, "Alarm2"},
        {&CQV_Registry::GetRegLed2, "LED2"},           {&CQV_Registry::GetRegBuzzer2, "Buzzer2"},
        {&CQV_Registry::GetRegMessage2, "Message2"},   {&CQV_Registry::GetPopEdit2, "Popedit2"},
        {&CQV_Registry::GetRegShutdown2, "Shutdown2"},
    };
    // All values are stored before the first read, each with its own text, so an accessor that
    // picks a neighbour's value gets the wrong text and fails.
    for (const Case& c : cases)
        Put("INPUT", c.name, std::string("text of ") + c.name);
    for (const Case& c : cases) {
        CQV_Registry reg("INPUT");
        EXPECT_EQ((reg.*c.accessor)("INPUT"), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(std::string(reg.m_szRegBuff), std::string("text of ") + c.name);
    }
    // "Reset" belongs to the "WDT" layout and not to that of "INPUT", so it is read from its own
    // key.
    Put("WDT", "Reset", "1");
    CQV_Registry wdt("WDT");
    EXPECT_EQ(wdt.GetRegReset("WDT"), ERROR_SUCCESS);
    EXPECT_STREQ(wdt.m_szRegBuff, "1");
}

// The text form of GetRegBuffChk differs from the flag form: it writes "Disable" for exactly "0"
// and otherwise leaves the caller's text as it was, so the caller must set a text first. "00" is
// not "0" and changes nothing.
TEST_F(CQV_RegistryTest, BufferChecksAndSets) {
    CQV_Registry reg("VOLT");
    struct Case {
        const char* buffer;
        const char* text;
    } texts[] = {{"0", "Disable"}, {"1", "unchanged"}, {"", "unchanged"}, {"00", "unchanged"}};
    for (const auto& c : texts) {
        std::strcpy(reg.m_szRegBuff, c.buffer);
        CString text = "unchanged";
        reg.GetRegBuffChk(&text);
        EXPECT_EQ(text, c.text) << c.buffer;
    }
    // SetRegBuffChk stores "0" for zero and "1" for other numbers, so 2 and -1 both come back as a
    // flag that is on.
    for (const auto& [flag, text] : {std::pair{0, "0"}, {1, "1"}, {2, "1"}, {-1, "1"}}) {
        reg.SetRegBuffChk(flag);
        EXPECT_STREQ(reg.m_szRegBuff, text) << flag;
    }
}

TEST_F(CQV_RegistryTest, CopiesCarryEveryMember) {
    CQV_Registry reg("VOLT");
    reg.SetRegAccessKey("VOLT", 6);
    // The percent sign shows that the text is carried and stored as plain characters, not used as
    // a format.
    std::strcpy(reg.m_szRegBuff, "%s Power Supply Error");
    CQV_Registry copy(reg);
    EXPECT_EQ(copy.m_strSubKey, reg.m_strSubKey);
    EXPECT_EQ(copy.m_strValueName, "Popedit");
    EXPECT_STREQ(copy.m_szRegBuff, "%s Power Supply Error");
    EXPECT_EQ(copy.m_hRootKey, HKEY_LOCAL_MACHINE);
    // Writing through the copy, with no set-up of its own, shows that its root, path, name and
    // text work together.
    EXPECT_EQ(copy.Write(), ERROR_SUCCESS);
    EXPECT_EQ(Get("VOLT", "Popedit"), "%s Power Supply Error");

    // Without a key the path is empty, with not even the common prefix, but the root is already
    // set and the key handle is zero.
    CQV_Registry keyless;
    EXPECT_EQ(keyless.m_strSubKey, "");
    EXPECT_EQ(keyless.m_hRootKey, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(keyless.m_hKey, 0u);
}

} // namespace
