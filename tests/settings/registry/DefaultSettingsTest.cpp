// The defaults walk: an empty store gets the whole layout, existing values are never touched,
// unreadable ones are replaced, and a store that cannot be written does not stop it.
#include "settings/CQV_Registry.h"
#include "settings/RegistryLayout.h"
#include "tests/platform/registry/Unprivileged.h"
#include "tests/settings/registry/SettingsFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

// Runs the CQV_Registry walks that write default settings and checks what they leave in a store.
// Expected contents come from RegistryLayout() or from literals, while the fixture's Put, Remove,
// Get and Names reach the store without CQV_Registry, so the class is not checked against itself.
// Everything() flattens the settings keys into one map, for comparing the store before and after a
// walk. The tests cover an empty store, a filled one, an overlong text, the status of the single
// walks and a store without write permission.
class DefaultSettings : public qv::test::SettingsTest {
protected:
    // Every value of the settings keys: key\name -> text.
    static std::map<std::string, std::string> Everything() {
        // A map sorts by its key, so two snapshots compare equal even if a value was removed and
        // created again at another place in the store order.
        std::map<std::string, std::string> all;
        for (const qv::RegistryKeyEntry& key : qv::RegistryLayout()) {
            for (const std::string& name : Names(key.key))
                all[std::string(key.key) + "\\" + name] = Get(key.key, name.c_str());
        }
        return all;
    }
};

TEST_F(DefaultSettings, AnEmptyStoreGetsTheWholeLayoutButNoLog) {
    EXPECT_EQ(CQV_Registry().CreateDefaultReg(), 0);
    for (const qv::RegistryKeyEntry& key : qv::RegistryLayout()) {
        std::vector<std::string> expected;
        for (const qv::RegistryValueEntry& value : key.values) {
            // A null default marks a value the walk must leave absent. It is not added to the
            // expected names either, so creating it would fail the comparison of names below.
            if (!value.defaultText)
                continue;
            expected.push_back(value.name);
            EXPECT_EQ(Get(key.key, value.name), value.defaultText) << key.key << "\\" << value.name;
        }
        EXPECT_EQ(Names(key.key), expected) << key.key << ": nothing more, nothing less, in walk order";
    }
    // Get() returns a failed status in angle brackets, and ERROR_FILE_NOT_FOUND is 2. "<2>"
    // therefore means the value is absent, where an empty text would give "".
    EXPECT_EQ(Get("NETRAS", "NoLog"), "<2>");
    // A few defaults as the settings program and the monitor expect them.
    struct Spot {
        const char* key;
        const char* name;
        const char* text;
    } spots[] = {
        {"WDT", "Timeout", "5"},
        {"TEMP", "Popedit", "%s Temperature Error"},
        {"VOLT", "Popedit", "%s Power Supply Error"},
        {"NETRAS", "Interface", "0.0.0.0"},
        {"NETRAS", "Port", "8000"},
        {"MIRROR", "Flag", "0"},
        {"RETRY", "Retry", "180"},
        {"INPUT", "Popedit2", "Universal Input 1"},
    };
    for (const Spot& spot : spots)
        EXPECT_EQ(Get(spot.key, spot.name), spot.text) << spot.key << "\\" << spot.name;
}

TEST_F(DefaultSettings, ExistingValuesAreLeftAlone) {
    CQV_Registry().CreateDefaultReg();
    Put("VOLT", "Flag", "0");
    Put("WDT", "Flag", "2"); // damaged, but readable
    Put("SMART", "Popedit", "");
    // Gives the second walk one value to create, so the test also shows that it does fill gaps
    // between values it leaves alone.
    Remove("VOLT", "Alarm");
    auto before = Everything();
    EXPECT_EQ(CQV_Registry().CreateDefaultReg(), 0);
    auto after = Everything();
    EXPECT_EQ(after["VOLT\\Alarm"], "1") << "recreated";
    // The snapshot was taken after the removal and has no VOLT\Alarm. With the default added by
    // hand, the maps are equal only if the walk changed nothing else.
    before["VOLT\\Alarm"] = "1";
    EXPECT_EQ(after, before) << "nothing else changed";
    EXPECT_EQ(after["VOLT\\Flag"], "0");
    EXPECT_EQ(after["WDT\\Flag"], "2");
    EXPECT_EQ(after["SMART\\Popedit"], "");
}

TEST_F(DefaultSettings, AnUnreadableTextIsReplaced) {
    // Put() appends a zero, so 301 and 256 bytes are stored. The two texts lie on either side of
    // the longest one that can be read.
    Put("VOLT", "Popedit", std::string(300, 'x'));
    Put("TEMP", "Popedit", std::string(255, 'y'));
    CQV_Registry().CreateDefaultReg();
    EXPECT_EQ(Get("VOLT", "Popedit"), "%s Power Supply Error");
    EXPECT_EQ(Get("TEMP", "Popedit"), std::string(255, 'y')) << "255 characters can be read";
}

// The status tells whether the last value was there before the walk, not whether the walk stored
// it: a walk that has just created the value still returns ERROR_FILE_NOT_FOUND.
TEST_F(DefaultSettings, EachWalkReturnsTheStatusOfItsLastRead) {
    using Walk = int (CQV_Registry::*)();
    struct Case {
        Walk walk;
        const char* key;
        const char* last; // the value of the last walked access number
    } cases[] = {
        {&CQV_Registry::CreateDefaultRegWdt, "WDT", "Timeout"},
        {&CQV_Registry::CreateDefaultRegInput, "INPUT", "Shutdown2"},
        {&CQV_Registry::CreateDefaultRegVolt, "VOLT", "Shutdown"},
        {&CQV_Registry::CreateDefaultRegTemp, "TEMP", "Shutdown"},
        {&CQV_Registry::CreateDefaultRegMisc, "MISC", "ShutForce"},
        {&CQV_Registry::CreateDefaultRegLight, "LIGHT", "Popedit"},
        {&CQV_Registry::CreateDefaultRegMirror, "MIRROR", "Turnoff"},
        {&CQV_Registry::CreateDefaultRegNetRas, "NETRAS", "Server2"},
        {&CQV_Registry::CreateDefaultRegInvert, "INVERT", "Lamp"},
        {&CQV_Registry::CreateDefaultRegRetry, "RETRY", "Wait"},
        {&CQV_Registry::CreateDefaultRegLimit, "LIMIT", "WarningVolt"},
        {&CQV_Registry::CreateDefaultRegSmart, "SMART", "Logfile"},
    };
    for (const Case& c : cases) {
        CQV_Registry receiver;
        EXPECT_EQ((receiver.*c.walk)(), ERROR_FILE_NOT_FOUND) << c.key << ": a new key";
        EXPECT_NE(Get(c.key, c.last), "<2>") << c.key;
        EXPECT_EQ((receiver.*c.walk)(), ERROR_SUCCESS) << c.key << ": the last value exists now";
        // The other values of the key stay, so the not-found status of the next walk can come only
        // from this one.
        Remove(c.key, c.last);
        EXPECT_EQ((receiver.*c.walk)(), ERROR_FILE_NOT_FOUND) << c.key;
    }
}

// Only an enable of 1 stores the flag "1"; 0 and 2 both store "0". A null timeout falls back to
// "5", the default of the plain walk.
TEST_F(DefaultSettings, TheWatchdogWalkWithTheCallersDefaults) {
    struct Case {
        int enable;
        const char* timeout;
        const char* flag;
        const char* stored;
    } cases[] = {{1, "30", "1", "30"}, {0, "7", "0", "7"}, {2, "255", "0", "255"}, {1, nullptr, "1", "5"}};
    for (const Case& c : cases) {
        // Every row needs an empty store: with the first row's values still there, the second
        // would get ERROR_SUCCESS and read back "30" instead of "7".
        qv::test::TempStateDir fresh;
        EXPECT_EQ(CQV_Registry().CreateDefaultRegWdt2(c.enable, c.timeout), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(Get("WDT", "Flag"), c.flag) << c.enable;
        EXPECT_EQ(Get("WDT", "Timeout"), c.stored);
        EXPECT_EQ(Get("WDT", "Event"), "1");
        EXPECT_EQ(Get("WDT", "Alarm"), "1");
        EXPECT_EQ(Get("WDT", "Popedit"), "Watchdog Timer Error");
        for (const char* zero : {"LED", "Buzzer", "Message", "Shutdown", "Reset"})
            EXPECT_EQ(Get("WDT", zero), "0") << zero;
        // The opposite flag and a timeout no row uses, so overwriting would show in every row. For
        // enable 2, which stored "0", this passes 1.
        EXPECT_EQ(CQV_Registry().CreateDefaultRegWdt2(c.enable == 1 ? 0 : 1, "99"), ERROR_SUCCESS);
        EXPECT_EQ(Get("WDT", "Flag"), c.flag) << "existing values stay";
        EXPECT_EQ(Get("WDT", "Timeout"), c.stored);
    }
}

// A store that cannot be written: the walk goes on to the end, and readers fall back.
TEST_F(DefaultSettings, AnUnwritableStoreDoesNotStopTheWalk) {
    // The one value that exists before writing is forbidden. It also makes the store's files,
    // whose modes are changed next.
    Put("VOLT", "Flag", "1");
    ASSERT_EQ(::chmod(m_state.path().c_str(), 0555), 0);
    // SQLite may keep a log and a shared-memory file beside the database. They need not exist at
    // this point, so the results of chmod are not checked.
    for (const char* file : {"registry.db", "registry.db-wal", "registry.db-shm"})
        ::chmod(m_state.file(file).c_str(), 0444);
    // Permission bits do not hold back root, hence the detour through RunUnprivileged. The checks
    // inside report to f instead of using the gtest macros.
    qv::test::RunUnprivileged([](qv::test::Failures& f) {
        qv::test::CheckEq(f, CQV_Registry().CreateDefaultReg(), 0, "CreateDefaultReg");
        CQV_Registry volt("VOLT");
        qv::test::CheckEq(f, volt.GetRegFlag("VOLT"), ERROR_SUCCESS, "existing Flag read");
        qv::test::CheckEq(f, volt.GetRegAlarm("VOLT"), ERROR_FILE_NOT_FOUND, "Alarm was not created");
        CQV_Registry wdt("WDT");
        qv::test::CheckEq(f, wdt.GetRegFlag("WDT"), ERROR_FILE_NOT_FOUND, "WDT was not created");
        // Starts at -1, so a 0 afterwards proves that GetRegBuffChk wrote the flag even though the
        // read before it failed.
        int flag = -1;
        wdt.GetRegBuffChk(&flag);
        qv::test::CheckEq(f, flag, 0, "a missing flag is off");
        int tries = 0, wait = 0;
        // Access numbers 20 and 21 select Retry and Wait. The fallback of 2 tries is the reader's
        // own and differs from the "180" that the walk stores for Retry.
        CQV_Registry().GetRegRetryParam("RETRY", 20, &tries);
        CQV_Registry().GetRegRetryParam("RETRY", 21, &wait);
        qv::test::CheckEq(f, tries, 2, "retry fallback");
        qv::test::CheckEq(f, wait, 5000, "wait fallback");
        qv::test::CheckEq(f, CQV_Registry().GetVcoreALimit(), 0, "VcoreALimit fallback");
    });
    ::chmod(m_state.path().c_str(), 0755);
    // The modes are put back because an ordinary user cannot delete files from a folder without
    // write permission.
    for (const char* file : {"registry.db", "registry.db-wal", "registry.db-shm"})
        ::chmod(m_state.file(file).c_str(), 0644);
}

} // namespace
