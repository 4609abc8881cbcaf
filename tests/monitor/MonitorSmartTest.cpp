// SMART in the window: the list rows, the cadence of the checks, failing attributes and their
// event-log records, the per-model rules of the installation, disks that stop answering, the
// systems without SMART, and the log files with the box shown when one cannot be written.
#include "MonitorFixture.h"
#include "tests/support/ChildProcess.h"

#include "core/IconResources.h"
#include "monitor/MonitorIds.h"
#include "platform/window/MessagePump.h"
#include "platform/window/ModalScript.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

using namespace qv::test;
using qv::sim::AttributeField;

namespace {

// SMART records carry channel 14's event number. The alarm output of the same channel logs under
// kRecordBase + 256 + 14, so a search for this exact number doesn't count it.
constexpr DWORD kSmartRecord = kRecordBase + 14;

// Fixture for the SMART tests: its helpers read the list and the event log as the operator would
// find them, and write rules in the key layout that the monitor reads. Board edits and settings
// that have to hold at the first check are made before the first PollOnce, since that poll already
// checks the disks.
class MonitorSmartTest : public MonitorTest {
protected:
    // The environment belongs to the process and not to the fixture. Both variables are removed
    // here, even after a failed ASSERT, or a later test would start under a foreign system version
    // or write its logs into this test's folder.
    void TearDown() override {
        ::unsetenv("QV_OSVERSION");
        ::unsetenv("QV_PROGRAM_DIR");
    }
    // Row texts of the SMART list: "disk|model|status".
    std::vector<std::string> Rows() const {
        // The texts come from the list control itself, so a comparison covers what was drawn as
        // well as what was judged. Rows keep the order of the control, which lets tests use index
        // 0 for disk 0.
        std::vector<std::string> rows;
        for (int i = 0; i < m_dlg->m_listSmart.GetItemCount(); ++i)
            rows.push_back(m_dlg->m_listSmart.GetItemText(i, 0).str() + "|" +
                           m_dlg->m_listSmart.GetItemText(i, 1).str() + "|" +
                           m_dlg->m_listSmart.GetItemText(i, 2).str());
        return rows;
    }
    void Reset() {
        // OnReset asks for confirmation in a modal box and doesn't return until it is answered, so
        // the answer is queued first. 5500 is the confirming button; 5501 would cancel.
        AnswerNextBox(5500);
        m_dlg->OnReset();
    }
    // A rule of the installation: SMART\model\nn.
    static void SetRule(const std::string& model, int nn, const char* id, const char* name,
                        const char* threshold, const char* rawFlag, const char* mask) {
        char number[8];
        // Rule keys end in two digits, so 0 becomes "00" and 3 becomes "03".
        std::snprintf(number, sizeof number, "%02d", nn);
        const std::string key = "SMART\\" + model + "\\" + number;
        SetSetting(key.c_str(), "ID", id);
        // A null name leaves the value out altogether, which is not the same as storing an empty
        // one.
        if (name)
            SetSetting(key.c_str(), "Name", name);
        SetSetting(key.c_str(), "Threshold", threshold);
        SetSetting(key.c_str(), "RAWFlag", rawFlag);
        SetSetting(key.c_str(), "RAWMask", mask);
    }
    // Filters the whole event log by number and keeps its order, so records[0] is the earliest
    // SMART record. Each call reads the log again; a result taken before more polls doesn't grow.
    std::vector<qv::EventRecord> SmartRecords() const {
        std::vector<qv::EventRecord> out;
        for (const auto& r : EventRecords())
            if (r.eventId == kSmartRecord)
                out.push_back(r);
        return out;
    }
};

} // namespace

TEST_F(MonitorSmartTest, TheFirstPollChecksBothDisksAndListsThem) {
    for (bool supervisor : {true, false}) {
        Start(supervisor);
        PollOnce();
        EXPECT_EQ(Rows(), (std::vector<std::string>{"0|QV-SIM DISK 0|No Error", "1|QV-SIM DISK 1|No Error"}))
            << supervisor;
        EXPECT_TRUE(m_dlg->m_listSmart.IsWindowEnabled());
        EXPECT_EQ(m_dlg->m_bErrorShown, 0);
        // The dialog of this mode is destroyed before Start builds the next one.
        m_dlg.reset();
    }
}

TEST_F(MonitorSmartTest, ChecksComeEveryIntervalPlusTwoPolls) {
    SetSetting("SMART", "Polling", "1");
    Start(false);
    std::vector<int> checks;
    for (int poll = 1; poll <= 130; ++poll) {
        PollOnce();
        if (m_dlg->m_smart.m_nSmartTick == 0)
            checks.push_back(poll);
    }
    EXPECT_EQ(checks, (std::vector<int>{1, 63, 125}));
}

// Equality is the edge case: a current value of 36 against a threshold of 36 already fails, so the
// comparison is "at or below". The test then follows that one failure to the row, the tray icon,
// the Reset button, the output and the log record.
TEST_F(MonitorSmartTest, AnAttributeAtItsDrivesThresholdFailsAndRaisesChannel14) {
    Start(true);
    ASSERT_TRUE(m_board->EditAttribute(1, 5, AttributeField::Current, 36)); // threshold 36
    // Each raw byte gets a different value so that a swapped order would show. The lowest byte
    // comes first in the record: 0x060504030201 is expected as 1, 2, 3, 4, 5, 6.
    ASSERT_TRUE(m_board->EditAttribute(1, 5, AttributeField::Raw, 0x0605040302'01ull));
    PollOnce();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0|QV-SIM DISK 0|No Error", "1|QV-SIM DISK 1|Error"}));
    EXPECT_EQ(m_tray.Find(m_dlg->m_hWnd, 0)->icon, IDI_TRAY_ERROR);
    EXPECT_TRUE(Enabled(IDC_RESET));
    EXPECT_EQ(CountEvents(kRecordBase + 256 + 14), 1); // alarm output, on by default
    EXPECT_EQ(Snapshot().outputs[3].level, 1);

    const auto records = SmartRecords();
    ASSERT_EQ(records.size(), 1u);
    // This record has a single string holding line breaks, not one string for each line. Without a
    // rule there is no attribute name, so a blank follows "(5)" directly before the break.
    ASSERT_EQ(records[0].strings.size(), 1u);
    EXPECT_EQ(records[0].strings[0], "\nAttribute (5) \nDevice (1) QV-SIM DISK 1");
    // The attribute as the drive gave it: id, flags low and high, current, worst, raw 0..5, reserved.
    EXPECT_EQ(records[0].data, (std::vector<std::uint8_t>{5, 0x33, 0x00, 36, 100, 1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(m_dlg->m_Event.m_nRecordFlag[14], 1);
}

// By the "at or below" comparison 0 against 0 would fail, so a drive's threshold of 0 needs its
// own exception. That exception covers the drive's thresholds only; a rule with the raw flag and a
// threshold of 0 does fail.
TEST_F(MonitorSmartTest, ADrivesThresholdOfZeroAlwaysPasses) {
    Start(true);
    ASSERT_TRUE(m_board->EditAttribute(0, 197, AttributeField::Current, 0)); // its threshold is 0
    ASSERT_TRUE(m_board->EditAttribute(0, 9, AttributeField::Current, 0));
    PollOnce();
    EXPECT_EQ(Rows()[0], "0|QV-SIM DISK 0|No Error");
    EXPECT_TRUE(SmartRecords().empty());
}

TEST_F(MonitorSmartTest, TwoFailingAttributesAreWrittenOnceEachAndNotAgainAfterReset) {
    SetSetting("SMART", "Polling", "1");
    Start(true);
    ASSERT_TRUE(m_board->EditAttribute(0, 1, AttributeField::Current, 10));
    ASSERT_TRUE(m_board->EditAttribute(0, 3, AttributeField::Current, 20));
    for (int poll = 0; poll < 63; ++poll) // two checks
        PollOnce();
    auto records = SmartRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].strings[0], "\nAttribute (1) \nDevice (0) QV-SIM DISK 0");
    EXPECT_EQ(records[1].strings[0], "\nAttribute (3) \nDevice (0) QV-SIM DISK 0");

    Reset();
    EXPECT_EQ(Snapshot().outputs[3].level, 0);
    PollOnce(); // the reset's first poll checks again
    EXPECT_EQ(m_dlg->m_smart.m_nSmartTick, 0u);
    EXPECT_EQ(SmartRecords().size(), 2u);      // once per run
    EXPECT_EQ(Snapshot().outputs[3].level, 1); // but the error period and its actions are new
    EXPECT_EQ(m_dlg->m_bErrorShown, 1);
}

// The Event setting governs the log alone. The same failure still turns the row to Error and
// raises the output.
TEST_F(MonitorSmartTest, WithEventOffNothingIsWrittenButTheErrorStands) {
    SetSetting("SMART", "Event", "0");
    Start(true);
    ASSERT_TRUE(m_board->EditAttribute(0, 1, AttributeField::Current, 10));
    PollOnce();
    EXPECT_TRUE(SmartRecords().empty());
    EXPECT_EQ(Rows()[0], "0|QV-SIM DISK 0|Error");
    EXPECT_EQ(Snapshot().outputs[3].level, 1);
}

TEST_F(MonitorSmartTest, AModelWithTrailingBlanksMatchesItsRulesAndTheRulesNameIsWritten) {
    ASSERT_TRUE(m_board->SetModel(0, "QV-SIM DISK 0      "));
    SetRule("QV-SIM DISK 0", 0, "194", "Temperature", "37", "1", "FFFFFFFFFF00"); // 55 degrees
    SetRule("QV-SIM DISK 0", 1, "9", "Power-On Hours", "0", "1", "0");
    SetSetting("SMART\\QV-SIM DISK 0\\03", "ID", "5"); // after the gap: not read
    SetSetting("SMART\\QV-SIM DISK 0\\03", "RAWFlag", "1");
    Start(true);
    ASSERT_EQ(m_dlg->m_nSmartSettings, 1);
    EXPECT_STREQ(m_dlg->m_smart.m_szModel[0], "QV-SIM DISK 0");
    EXPECT_EQ(m_dlg->m_pSmartSettings[0].rule[2].bId, 0);
    ASSERT_TRUE(m_board->EditAttribute(0, 194, AttributeField::Raw, 0x1F0000'0036ull)); // 54 degrees
    PollOnce();
    // A threshold of 0 with the raw flag is the installer's choice: power-on hours always fail.
    auto records = SmartRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].strings[0], "\nAttribute (9) Power-On Hours\nDevice (0) QV-SIM DISK 0");
    EXPECT_EQ(Rows()[0], "0|QV-SIM DISK 0|Error");
    EXPECT_EQ(Rows()[1], "1|QV-SIM DISK 1|No Error"); // the other model has no rules
}

TEST_F(MonitorSmartTest, RulesAreReadAtStartUp) {
    // Both values exceed what one field holds. The name of 60 characters is cut to 42, and the
    // nine hexadecimal digits 123456789 are split into a high part of 1 and a low part of
    // 23456789.
    SetRule("QV-SIM DISK 1", 0, "194", std::string(60, 'x').c_str(), "123456789", "0", "0");
    SetRule(std::string(80, 'M'), 0, "5", nullptr, "0", "1", "0");
    Start(false);
    ASSERT_EQ(m_dlg->m_nSmartSettings, 2);
    // The entry is found by its model text, so the test doesn't depend on the order in which the
    // models are read.
    const QV_SMART_SETTING* disk1 = nullptr;
    for (int i = 0; i < m_dlg->m_nSmartSettings; ++i)
        if (std::string(m_dlg->m_pSmartSettings[i].szModel) == "QV-SIM DISK 1")
            disk1 = &m_dlg->m_pSmartSettings[i];
    ASSERT_NE(disk1, nullptr);
    EXPECT_EQ(disk1->rule[0].bId, 194);
    EXPECT_EQ(std::string(disk1->rule[0].szName), std::string(42, 'x'));
    EXPECT_EQ(disk1->rule[0].dwThresholdHigh, 0x1u);
    EXPECT_EQ(disk1->rule[0].dwThresholdLow, 0x23456789u);
    // A name longer than the field is cut to it; its rules were still read under the whole name.
    const QV_SMART_SETTING& longModel = m_dlg->m_pSmartSettings[&m_dlg->m_pSmartSettings[0] == disk1 ? 1 : 0];
    // The model field keeps 43 characters of the 80. Looking up the rules with this shortened text
    // would find no key, so they have to be read before or apart from the cut.
    EXPECT_EQ(std::string(longModel.szModel), std::string(43, 'M'));
    EXPECT_EQ(longModel.rule[0].bId, 5);
    EXPECT_EQ(longModel.rule[0].nRawFlag, 1);
}

TEST_F(MonitorSmartTest, ADiskWhoseReadFailsLaterIsNotSupportWithOneRecord) {
    SetSetting("SMART", "Polling", "1");
    Start(true);
    // One good check comes first. The record below tells of a change, so the disks must have
    // answered before they stop.
    PollOnce();
    ASSERT_TRUE(m_board->SetCallFailing(qv::sim::Call::ReadSmiSMARTAttribute, true));
    // These are polls 2 to 125, with checks at 63 and 125. Both checks fail on both disks, which
    // is what separates one record per disk from one per check.
    for (int poll = 0; poll < 62 * 2; ++poll)
        PollOnce();
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"0|QV-SIM DISK 0|Not Support", "1|QV-SIM DISK 1|Not Support"}));
    auto records = SmartRecords();
    ASSERT_EQ(records.size(), 2u); // one per disk, not one per check
    EXPECT_EQ(records[0].strings[0], "\nDevice (0) QV-SIM DISK 0\nSMART Status Changed to Not Support.");
    EXPECT_EQ(records[1].strings[0], "\nDevice (1) QV-SIM DISK 1\nSMART Status Changed to Not Support.");
    // No attribute was read, so there are no attribute bytes to attach.
    EXPECT_TRUE(records[0].data.empty());
    EXPECT_EQ(m_dlg->m_bErrorShown, 0); // not an error of the disk

    ASSERT_TRUE(m_board->ClearFailingCalls());
    // Polls 126 to 188 include the check due at 187, so the disks could answer again by then. The
    // row staying as it is shows that the state is kept and not merely waiting for a check.
    for (int poll = 0; poll < 63; ++poll)
        PollOnce();
    EXPECT_EQ(Rows()[0], "0|QV-SIM DISK 0|Not Support"); // for the rest of the run
}

TEST_F(MonitorSmartTest, WithoutTheMirrorDriverTheSmartLibraryIsAsked) {
    ASSERT_TRUE(m_board->SetMirrorPresent(false));
    ASSERT_TRUE(m_board->SetSmartVersion(1, 0, 0)); // no SMART on disk 1
    ASSERT_TRUE(m_board->EditAttribute(0, 5, AttributeField::Current, 1));
    Start(false);
    PollOnce();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0|QV-SIM DISK 0|Error", "1|QV-SIM DISK 1|Not Support"}));
    // The single record is the failing attribute of disk 0. Disk 1 gets no "Status Changed"
    // record, because it had no earlier supported state to change from.
    EXPECT_EQ(SmartRecords().size(), 1u); // disk 1 was never supported: no text 1
}

TEST_F(MonitorSmartTest, AnAbsentDiskHasNoRow) {
    // A disk that can't be identified is left out of the list, unlike one that is identified but
    // has no SMART, which keeps a row with "Not Support".
    ASSERT_TRUE(m_board->SetCallFailing(qv::sim::Call::GetSmiIdentifyDevice, true));
    Start(true);
    PollOnce();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(MonitorSmartTest, PollingZeroKeepsTheListAndFlagZeroEmptiesIt) {
    Start(true);
    PollOnce();
    ASSERT_EQ(Rows().size(), 2u);
    SetSetting("SMART", "Polling", "0");
    ASSERT_TRUE(m_board->EditAttribute(0, 5, AttributeField::Current, 1));
    for (int poll = 0; poll < 5; ++poll)
        PollOnce();
    EXPECT_EQ(Rows()[0], "0|QV-SIM DISK 0|No Error"); // no check
    EXPECT_TRUE(m_dlg->m_listSmart.IsWindowEnabled());

    SetSetting("SMART", "Flag", "0");
    PollOnce();
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(m_dlg->m_listSmart.IsWindowEnabled());
    EXPECT_EQ(m_dlg->m_smart.m_nSmartTick, UINT_MAX);
    SetSetting("SMART", "Flag", "1");
    SetSetting("SMART", "Polling", "60");
    PollOnce(); // on again: at once
    EXPECT_EQ(Rows()[0], "0|QV-SIM DISK 0|Error");
}

// The first number is the platform: 1 is the 9x family and 2 is NT, so the second case is NT 3.51.
// The version is set before Start.
TEST_F(MonitorSmartTest, NoSmartOnThe9xFamilyOrBeforeNT4) {
    for (const char* version : {"1.4.10", "2.3.51"}) {
        ::setenv("QV_OSVERSION", version, 1);
        // A failing attribute is planted so that an unwanted check would leave a row and a record;
        // with healthy disks the missing record would prove nothing.
        ASSERT_TRUE(m_board->EditAttribute(0, 5, AttributeField::Current, 1));
        Start(true);
        for (int poll = 0; poll < 3; ++poll)
            PollOnce();
        EXPECT_TRUE(Rows().empty()) << version;
        EXPECT_FALSE(m_dlg->m_listSmart.IsWindowEnabled()) << version;
        EXPECT_TRUE(SmartRecords().empty()) << version;
        m_dlg.reset();
    }
}

namespace {
// Builds the path of a disk's log from the local date at the time of the call: year, two-digit
// month and day, then the disk number. tm_year counts from 1900 and tm_mon from 0, hence the
// additions.
std::string TodaysLog(const std::string& folder, int disk) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[32];
    std::snprintf(name, sizeof name, "/%d%02d%02d_%d.log", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, disk);
    return folder + name;
}
} // namespace

TEST_F(MonitorSmartTest, EveryCheckAppendsToTheDisksLogFileWhenLogfileIsOn) {
    ::setenv("QV_PROGRAM_DIR", m_state.path().c_str(), 1);
    SetSetting("SMART", "Logfile", "1");
    SetSetting("SMART", "Polling", "1");
    Start(true);
    for (int poll = 0; poll < 63; ++poll) // two checks
        PollOnce();
    const std::string log = ReadFile(TodaysLog(m_state.path(), 0));
    // The model's 13 characters and the line end make 15.
    EXPECT_EQ(log.substr(0, 15), "QV-SIM DISK 0\r\n");
    // The header is written once and each of the two checks adds 31 lines, so 63 line ends are
    // expected. A header repeated by the second check, or a file started afresh, would change the
    // count.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1 + 2 * 31);
    // After the id come the flags as one number, current, worst, six raw bytes and the reserved
    // byte. The search starts at a comma because the line has something before the id, which is
    // not compared.
    EXPECT_NE(log.find(",1,15,100,100,0,0,0,0,0,0,0\r\n"), std::string::npos); // attribute 1
    EXPECT_FALSE(ReadFile(TodaysLog(m_state.path(), 1)).empty());
}

// A folder name has no limit of 260 characters here: a long data folder still gets the logs,
// beside REQUEST.LOG, instead of the root folder.
TEST_F(MonitorSmartTest, ALongDataFolderStillGetsTheLogFiles) {
    std::string folder = m_state.path();
    // The length grows by 61 at a time through nested folders, since a single name of 300
    // characters would be refused by common file systems.
    while (folder.size() < 300)
        folder += "/" + std::string(60, 'f');
    // The folders must exist beforehand: with a missing data folder the monitor shows a box
    // instead of creating it.
    std::filesystem::create_directories(folder);
    ::setenv("QV_PROGRAM_DIR", folder.c_str(), 1);
    SetSetting("SMART", "Logfile", "1");
    Start(true);
    PollOnce();
    EXPECT_EQ(m_dlg->m_strLogFolder.str(), folder + "/");
    EXPECT_EQ(ReadFile(TodaysLog(folder, 0)).substr(0, 15), "QV-SIM DISK 0\r\n");
}

TEST_F(MonitorSmartTest, LogfileOffTouchesNoFile) {
    ::setenv("QV_PROGRAM_DIR", m_state.path().c_str(), 1);
    // Logfile is not set here, so the test covers the default as well.
    Start(true);
    PollOnce();
    EXPECT_TRUE(ReadFile(TodaysLog(m_state.path(), 0)).empty());
}

TEST_F(MonitorSmartTest, ALogFileThatCannotBeOpenedShowsBox7WhileTheWatchdogKeepsBeingReloaded) {
    ::setenv("QV_PROGRAM_DIR", m_state.file("missing").c_str(), 1);
    // The data folder named above was never created, so opening the log fails for each of the two
    // disks and two boxes come up during one poll.
    SetSetting("SMART", "Logfile", "1");
    ASSERT_TRUE(m_board->EditAttribute(0, 5, AttributeField::Current, 1));
    Start(true);
    int reloadsWhileOpen = 0;
    BoxSeen seen;
    // The script runs inside PollOnce, while the box is open. It must be queued before the poll,
    // and the locals it captures by reference have to outlive that call.
    qv::window::ScriptNextModal([&](CDialog& box) {
        seen = SeenIn(box);
        const auto before = std::count(m_dlg->m_calls.begin(), m_dlg->m_calls.end(), "SetWdtCounter(5)");
        // Messages go on being handled while the box waits, so timers fire as they would for a
        // real operator. At least two reloads in 2.6 seconds are required, which the waiting poll
        // can't supply itself.
        qv::window::PumpMessagesFor(2600); // the operator is away
        reloadsWhileOpen = static_cast<int>(
            std::count(m_dlg->m_calls.begin(), m_dlg->m_calls.end(), "SetWdtCounter(5)") - before);
        qv::window::PressButton(box, 5500);
    });
    AnswerNextBox(5500); // disk 1
    const int polls = m_dlg->m_nPolls;
    PollOnce();
    EXPECT_EQ(seen.title, "Error Message");
    EXPECT_EQ(seen.line1, "The SMART log file has not been opened.");
    EXPECT_EQ(seen.line2, "Please check account authority.");
    EXPECT_GE(reloadsWhileOpen, 2);
    EXPECT_EQ(m_dlg->m_nPolls, polls + 1); // the poll waited for the box; no poll ran inside it
    // Handling messages inside the box could let the poll timer start a second poll within the
    // first. The depth of 1 shows that this is prevented.
    EXPECT_EQ(m_dlg->m_nMaxPollDepth, 1);
    EXPECT_EQ(Rows()[0], "0|QV-SIM DISK 0|Error"); // the judgement went on
    EXPECT_EQ(SmartRecords().size(), 1u);
    EXPECT_EQ(Snapshot().watchdog.expiries, 0);

    // Once the box is closed the keeper stops; the poll timer takes over.
    const auto count = m_dlg->m_calls.size();
    // A keeper still running would add calls or keep its timer. KillTimer returning false below
    // means that the timer was already gone.
    qv::window::PumpMessagesFor(300);
    EXPECT_FALSE(m_dlg->KillTimer(kWatchdogKeeperTimerId));
    EXPECT_EQ(m_dlg->m_calls.size(), count);
}

// A box from the poll may stay open for minutes: the records the poll reported before it are in
// the log meanwhile, not kept for the poll's end.
TEST_F(MonitorSmartTest, TheRecordsBeforeABoxOfThePollAreInTheLogWhileItIsOpen) {
    ::setenv("QV_PROGRAM_DIR", m_state.file("missing").c_str(), 1);
    SetSetting("SMART", "Logfile", "1");
    ASSERT_TRUE(m_board->EditAttribute(0, 5, AttributeField::Current, 1));
    Start(true);
    AnswerNextBox(5500); // disk 0's, before its record
    std::size_t whileOpen = 0;
    qv::window::ScriptNextModal([&](CDialog& box) { // disk 1's
        whileOpen = SmartRecords().size();
        qv::window::PressButton(box, 5500);
    });
    PollOnce();
    EXPECT_EQ(whileOpen, 1u) << "disk 0's record";
    EXPECT_EQ(SmartRecords().size(), 1u);
}

// The installation's sample rules pass the simulated board's healthy disks and catch what they
// name: 55 degrees on disk 0, a pending sector on disk 1.
TEST_F(MonitorSmartTest, TheSampleRulesPassHealthyDisksAndCatchTheirCases) {
    // The rules are imported by the separate program before Start, because the monitor reads them
    // at start-up. Its error output goes to a file that is printed if the import fails.
    ChildProcess import({"qvreg", "import", std::string(QV_SOURCE_DIR) + "/install/qv3820-sample.reg"}, {},
                        m_state.file("qvreg.err"));
    ASSERT_EQ(import.Wait(10000), 0) << ReadFile(m_state.file("qvreg.err"));
    SetSetting("SMART", "Polling", "1");
    Start(true);
    EXPECT_EQ(m_dlg->m_nSmartSettings, 2);
    PollOnce();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0|QV-SIM DISK 0|No Error", "1|QV-SIM DISK 1|No Error"}));

    // Only raw values change from here on, so the drives' own thresholds have nothing new to
    // object to and the failures must come from the rules. The 0x2E above the temperature has to
    // be masked away to leave 0x37.
    ASSERT_TRUE(m_board->EditAttribute(0, 194, AttributeField::Raw, 0x2E0037)); // 55 degrees, worst 46
    ASSERT_TRUE(m_board->EditAttribute(1, 197, AttributeField::Raw, 1));
    // Polls 2 to 63, just enough to reach the second check.
    for (int poll = 0; poll < 62; ++poll)
        PollOnce();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0|QV-SIM DISK 0|Error", "1|QV-SIM DISK 1|Error"}));
    const auto records = SmartRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].strings[0], "\nAttribute (194) Temperature\nDevice (0) QV-SIM DISK 0");
    EXPECT_EQ(records[1].strings[0],
              "\nAttribute (197) Current Pending Sector Count\nDevice (1) QV-SIM DISK 1");
}
