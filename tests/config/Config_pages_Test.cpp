// The pages' values: read at construction, written back by SaveToRegistry in their stored forms,
// and compared by IsChanged, over every page's access numbers -- without any window.
#include "ConfigFixture.h"

#include "config/CQV_PropertyPageInput.h"
#include "config/CQV_PropertyPageRemoteRas.h"
#include "config/CQV_PropertyPageVolt.h"
#include "config/CQV_PropertyPageWDT.h"
#include "config/SettingsText.h"
#include "tests/platform/registry/Unprivileged.h"

#include <cstdlib>
#include <sys/stat.h>

using namespace qv::test;

namespace {

// In these rows a switch is on only when its text is exactly "1": "yes", "2", "true" and "1 " are
// saved as "0". Numbers keep their leading digits and addresses get their plain dotted form. Rows
// marked as not the page's, and SMART's Polling and Logfile, come back unchanged.
struct StoredCase {
    const char* key;
    const char* name;
    const char* stored;
    const char* saved; // what SaveToRegistry leaves
};

// Every kind of stored form, damaged ones included.
constexpr StoredCase kStored[] = {
    {"VOLT", "Flag", "yes", "0"},
    {"VOLT", "Alarm", "2", "0"},
    {"VOLT", "LED", "1", "1"},
    {"VOLT", "Event", "1", "1"},
    {"VOLT", "Popedit", "%s Power Supply Error", "%s Power Supply Error"},
    {"TEMP", "Event", "x", "0"},
    {"TEMP", "Shutdown", "1 ", "0"},
    {"INPUT", "Flag2", "1", "1"},
    {"INPUT", "Popedit2", "Door open", "Door open"},
    {"INPUT", "Shutdown2", "true", "0"},
    {"WDT", "Timeout", "30s", "30"},
    {"WDT", "Reset", "1", "1"},
    {"MISC", "Flag", "0", "0"},
    {"MISC", "ShutForce", "7", "7"}, // not the page's
    {"LIGHT", "Message", "1", "1"},
    {"MIRROR", "Turnoff", "300", "300"},
    {"NETRAS", "Interface", "192.168.000.005", "192.168.0.5"},
    {"NETRAS", "Port", "08080", "8080"},
    {"NETRAS", "Server1", "no address", "255.255.255.255"},
    {"NETRAS", "Server2", "", "0.0.0.0"},
    {"NETRAS", "NoLog", "1", "1"}, // not the page's
    {"SMART", "Polling", "abc", "abc"},
    {"SMART", "Logfile", "1 ", "1 "},
};

} // namespace

class PagesTest : public ConfigTest {};

TEST_F(PagesTest, SavingWritesEveryValueInItsStoredForm) {
    // Everything is stored before the sheet is made, because the pages take their values at
    // construction; storing afterwards could count as a change.
    for (const StoredCase& c : kStored)
        SetSetting(c.key, c.name, c.stored);
    CQV_PropertySheet sheet;
    // Damaged texts read as what they mean, so nothing counts as changed yet ("x" included).
    EXPECT_EQ(sheet.IsAnyPageChanged(), 0);
    EXPECT_EQ(sheet.SaveAllPages(), 1);
    for (const StoredCase& c : kStored)
        EXPECT_EQ(GetSetting(c.key, c.name), c.saved) << c.key << "\\" << c.name;
    // After the save the store holds the cleaned forms, such as "30" for "30s", and they must
    // still read as the members' values.
    EXPECT_EQ(sheet.IsAnyPageChanged(), 0);
}

TEST_F(PagesTest, MembersHoldWhatWasRead) {
    SetSetting("WDT", "Timeout", "30s");
    SetSetting("NETRAS", "Interface", "10.0.0.7");
    SetSetting("NETRAS", "Port", "abc");
    SetSetting("INPUT", "Buzzer2", "1");
    CQV_PropertyPageWDT wdt;
    EXPECT_EQ(wdt.m_nTimeout, 30);
    EXPECT_EQ(wdt.m_nFlag, 1);
    EXPECT_EQ(wdt.m_strPopedit, "Watchdog Timer Error");
    CQV_PropertyPageRemoteRas ras;
    EXPECT_EQ(ras.m_dwInterface, 0x0A000007u);
    EXPECT_EQ(ras.m_nPort, 0u);
    EXPECT_EQ(ras.m_nVolt, 1);
    CQV_PropertyPageInput input;
    EXPECT_EQ(input.m_nBuzzer2, 1);
    // The first input's member keeps its default, so the two groups do not read each other's
    // values.
    EXPECT_EQ(input.m_nBuzzer, 0);
    EXPECT_EQ(input.m_strPopedit2, "Universal Input 1");
}

// A stored value changed behind the page's back (as qvreg would) after it was read.
struct ChangeCase {
    const char* key;
    const char* name;
    const char* now; // null: the value deleted
    int changed;
};
// What the case changes, as its test's name, instead of its bytes (pointers, new every build).
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.key << " " << c.name << " " << (c.now ? c.now : "deleted");
}

class PagesChangeTest : public PagesTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PagesChangeTest, IsChangedComparesWhatThePageEdits) {
    const ChangeCase& c = GetParam();
    CQV_PropertySheet sheet;
    // The sheet must start in step with the default settings, or a 1 below would prove nothing
    // about the change.
    ASSERT_EQ(sheet.IsAnyPageChanged(), 0);
    if (c.now)
        SetSetting(c.key, c.name, c.now);
    else
        DeleteSetting(c.key, c.name);
    EXPECT_EQ(sheet.IsAnyPageChanged(), c.changed);
}

// Values are compared by meaning: "5 seconds" still reads 5 and "8000x" still 8000, so neither
// counts, while popup text is compared to the letter, "%S" against "%s". A value the page only
// rewrites, such as VOLT's Event, does not count when its text differs, but does when it is
// deleted. NoLog and ShutForce are outside the pages and are ignored.
INSTANTIATE_TEST_SUITE_P(
    Values, PagesChangeTest,
    ::testing::Values(ChangeCase{"VOLT", "Alarm", "0", 1}, ChangeCase{"VOLT", "Alarm", "1", 0},
                      ChangeCase{"VOLT", "Popedit", "%S Power Supply Error", 1},
                      ChangeCase{"VOLT", "Event", "0", 0}, ChangeCase{"VOLT", "Event", nullptr, 1},
                      ChangeCase{"INPUT", "LED2", "1", 1}, ChangeCase{"WDT", "Timeout", "6", 1},
                      ChangeCase{"WDT", "Timeout", "5 seconds", 0}, ChangeCase{"MIRROR", "Turnoff", "60", 1},
                      ChangeCase{"SMART", "Polling", "5", 0}, ChangeCase{"SMART", "Logfile", nullptr, 1},
                      ChangeCase{"NETRAS", "Server1", "10.0.0.1", 1}, ChangeCase{"NETRAS", "Port", "8001", 1},
                      ChangeCase{"NETRAS", "Port", "8000x", 0}, ChangeCase{"NETRAS", "NoLog", "1", 0},
                      ChangeCase{"MISC", "ShutForce", "1", 0}, ChangeCase{"MISC", "Flag", "0", 1}));

// One missing value per page is enough: the boxes of values still present, such as VOLT's Flag
// with its default "1", are cleared too. Timeout and port show 5 and 8000, the same as their
// defaults.
TEST_F(PagesTest, AFailedReadStartsThePageWithEveryBoxCleared) {
    DeleteSetting("VOLT", "Shutdown");
    DeleteSetting("WDT", "Timeout");
    DeleteSetting("NETRAS", "Server2");
    CQV_PropertyPageVolt volt;
    EXPECT_EQ(volt.m_nFlag + volt.m_nAlarm + volt.m_nLed + volt.m_nBuzzer + volt.m_nMessage, 0);
    EXPECT_EQ(volt.m_strPopedit, "%s Power Supply Error"); // read before the failure
    CQV_PropertyPageWDT wdt;
    EXPECT_EQ(wdt.m_nFlag + wdt.m_nAlarm, 0);
    EXPECT_EQ(wdt.m_nTimeout, 5);
    CQV_PropertyPageRemoteRas ras;
    EXPECT_EQ(ras.m_nVolt + ras.m_nErr, 0);
    EXPECT_EQ(ras.m_nPort, 8000u);
    EXPECT_EQ(ras.m_dwServer1, 0u);
}

// A value the page only rewrites is left alone when it cannot be read, never written from
// another value's text.
TEST_F(PagesTest, AnUnreadableRewrittenValueIsLeftAlone) {
    DeleteSetting("SMART", "Polling");
    DeleteSetting("TEMP", "Event");
    CQV_PropertySheet sheet;
    // The save must neither recreate the deleted values nor stop at them; Logfile, on the same
    // page as Polling, still holds its "0".
    sheet.SaveAllPages();
    EXPECT_EQ(GetSetting("SMART", "Polling"), std::nullopt);
    EXPECT_EQ(GetSetting("TEMP", "Event"), std::nullopt);
    EXPECT_EQ(GetSetting("SMART", "Logfile"), "0");
}

// A store that refuses the save: counted page by page, so the sheet can tell the operator.
TEST_F(PagesTest, WritesTheStoreRefusesAreCounted) {
    // SQLite keeps its log and shared index beside the database and may need to create them, so
    // the folder loses its write permission along with the files.
    for (const char* file : {"registry.db", "registry.db-wal", "registry.db-shm"})
        ::chmod(m_state.file(file).c_str(), 0444);
    ::chmod(m_state.path().c_str(), 0555);
    ::setenv("QV_MSGBOX_ANSWER", "1", 1); // the box prints itself in the child instead of showing
    // Root is not held back by file modes, so the refusal needs a process without that right. The
    // checks go to f because gtest results recorded in a child would not reach this process.
    qv::test::RunUnprivileged([](qv::test::Failures& f) {
        CQV_PropertySheet sheet;
        qv::test::CheckEq(f, sheet.IsAnyPageChanged(), 0, "the store still reads");
        sheet.SaveAllPages();
        for (int i = 0; i < CQV_PropertySheet::kPageCount; ++i)
            qv::test::Check(f, sheet.SettingsPage(i)->m_nFailedWrites > 0, "page " + std::to_string(i));
    });
    ::unsetenv("QV_MSGBOX_ANSWER");
    ::chmod(m_state.path().c_str(), 0755);
    // The permissions come back before the second save, which shows that the same store takes
    // every page's writes once it is writable.
    for (const char* file : {"registry.db", "registry.db-wal", "registry.db-shm"})
        ::chmod(m_state.file(file).c_str(), 0644);
    CQV_PropertySheet sheet;
    sheet.SaveAllPages();
    for (int i = 0; i < CQV_PropertySheet::kPageCount; ++i)
        EXPECT_EQ(sheet.SettingsPage(i)->m_nFailedWrites, 0) << i;
}

TEST(SettingsText, NumbersAndAddressesAsTheStoreHoldsThem) {
    struct NumberCase {
        const char* text;
        // Digits are taken from the very first character, so a leading space or sign gives 0. A
        // number beyond 32 bits stops at 4294967295 and does not wrap.
        DWORD value;
    } numbers[] = {{"30", 30},
                   {"30s", 30},
                   {"", 0},
                   {" 5", 0},
                   {"-5", 0},
                   {"abc", 0},
                   {"4294967295", 4294967295u},
                   {"99999999999", 4294967295u}};
    for (const NumberCase& c : numbers)
        EXPECT_EQ(qv::config::LeadingNumber(c.text), c.value) << '"' << c.text << '"';
    struct AddressCase {
        const char* text;
        DWORD address;
    } addresses[] = {
        {"192.168.0.5", 0xC0A80005},     {"0.0.0.0", 0},      {"", 0}, {"not an address", 0xFFFFFFFF},
        {"255.255.255.255", 0xFFFFFFFF}, {"10.1", 0x0A000001}};
    for (const AddressCase& c : addresses)
        EXPECT_EQ(qv::config::ParseAddress(c.text), c.address) << '"' << c.text << '"';
    for (const char* dotted : {"192.168.0.5", "0.0.0.0", "255.255.255.255"})
        EXPECT_EQ(qv::config::AddressText(qv::config::ParseAddress(dotted)), dotted);
}
