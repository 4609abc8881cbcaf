// The mirror set in the window: its boxes in both modes, the viewer and "Buzzer Off" buttons, the
// driver's error indication, channel 13's record and actions, Reset, and the hard-disk turn-off.
#include "MonitorFixture.h"

#include "core/CQV_PopupMsgbox.h"
#include "core/IconResources.h"
#include "monitor/ChannelControls.h"
#include "monitor/MonitorIds.h"
#include "platform/Registry.h"

#include <cstdlib>
#include <functional>

using namespace qv::test;

namespace {

// Positions in the boxes array of MirrorControlsOf, the same in both modes; only the control ids
// behind them differ.
constexpr int kArray = 0, kMaster = 1, kSlave = 2, kActive = 3;

class MonitorMirrorTest : public MonitorTest {
protected:
    // The variable belongs to the process, so a version set by one test would otherwise decide the
    // turn-off rules of the next.
    void TearDown() override { ::unsetenv("QV_OSVERSION"); }
    int Box(int role, bool supervisor) const { return qv::monitor::MirrorControlsOf(supervisor).boxes[role]; }
    void Reset() {
        // The answer has to be waiting before OnReset, since its modal box does not return until a
        // button is pressed.
        AnswerNextBox(5500);
        m_dlg->OnReset();
    }
};

} // namespace

// Each case sets the whole board and needs a single poll. A disk's word depends first on its kind
// and only for kind 0 on its state: kind 255 with state 0 is "No Device" although state 0 alone
// would be "Good", while kind 0 with state 9 is "Error". An array status outside the known ones,
// such as 9, is "Error" too.
TEST_F(MonitorMirrorTest, BoxesShowTheSetAndItsDisksInBothModes) {
    struct Case {
        int array, masterKind, masterState, slaveKind, slaveState, active;
        const char *arrayWord, *masterWord, *slaveWord, *activeWord;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, "Good", "Good", "Good", "Master"},
        {4, 0, 2, 0, 0, 1, "Reduced", "Broken", "Good", "Slave"},
        {3, 0, 0, 0, 0, 0, "ReBuild", "Good", "Good", "Master"},
        {1, 255, 0, 0, 1, 1, "No Device", "No Device", "No Device", "Slave"},
        {2, 254, 0, 1, 0, 0, "Un Config", "Unknown Device", "CD-ROM", "Master"},
        {5, 0, 9, 0, 2, 0, "Dead", "Error", "Broken", "Master"},
        {9, 0, 0, 0, 0, 0, "Error", "Good", "Good", "Master"},
    };
    for (bool supervisor : {true, false}) {
        Start(supervisor);
        for (const Case& c : cases) {
            ASSERT_TRUE(m_board->SetArrayStatus(c.array));
            ASSERT_TRUE(m_board->SetDiskKind(0, c.masterKind));
            ASSERT_TRUE(m_board->SetDiskState(0, c.masterState));
            ASSERT_TRUE(m_board->SetDiskKind(1, c.slaveKind));
            ASSERT_TRUE(m_board->SetDiskState(1, c.slaveState));
            ASSERT_TRUE(m_board->SetActiveDisk(c.active));
            PollOnce();
            const std::string where = std::to_string(c.array) + (supervisor ? " supervisor" : " user");
            EXPECT_EQ(Text(Box(kArray, supervisor)), c.arrayWord) << where;
            EXPECT_EQ(Text(Box(kMaster, supervisor)), c.masterWord) << where;
            EXPECT_EQ(Text(Box(kSlave, supervisor)), c.slaveWord) << where;
            EXPECT_EQ(Text(Box(kActive, supervisor)), c.activeWord) << where;
            // "MIRROR" monitoring is off by default, so the channel's row disables these boxes in
            // each poll; they have to end it enabled again by the mirror step.
            for (int role : {kArray, kMaster, kSlave, kActive})
                EXPECT_TRUE(Enabled(Box(role, supervisor))) << where << " " << role;
        }
        m_dlg.reset();
    }
}

TEST_F(MonitorMirrorTest, KindsAndActiveDisksWithoutAWordKeepTheirBoxesText) {
    SetSetting("MIRROR", "Flag", "1"); // off, the channel row would write "Disable" first
    Start(true);
    // Gives both boxes a word first. Without it, the later checks could not tell a text that was
    // kept from one that was never written.
    ASSERT_TRUE(m_board->SetArrayStatus(4));
    ASSERT_TRUE(m_board->SetDiskKind(1, 1));
    ASSERT_TRUE(m_board->SetActiveDisk(1));
    PollOnce();
    EXPECT_EQ(Text(Box(kSlave, true)), "CD-ROM");
    // Neither kind 7 nor active disk 2 has a word, so the poll must skip those two boxes and not
    // empty them.
    ASSERT_TRUE(m_board->SetDiskKind(1, 7));
    ASSERT_TRUE(m_board->SetActiveDisk(2));
    PollOnce();
    EXPECT_EQ(Text(Box(kSlave, true)), "CD-ROM");
    EXPECT_EQ(Text(Box(kActive, true)), "Slave");
}

TEST_F(MonitorMirrorTest, DisksWhoseStatusCannotBeReadKeepTheirBoxesAndDoNotCountAsGood) {
    SetSetting("MIRROR", "Flag", "1");
    Start(true);
    ASSERT_TRUE(m_board->SetArrayStatus(4));
    ASSERT_TRUE(m_board->SetDiskState(1, 2));
    PollOnce();
    ASSERT_EQ(Text(Box(kSlave, true)), "Broken");
    // Only the disks' status fails; the array's can still be read, so its box moves on to
    // "ReBuild" while the slave's keeps "Broken".
    ASSERT_TRUE(m_board->SetCallFailing(qv::sim::Call::GetSmiDevStatus, true));
    ASSERT_TRUE(m_board->SetArrayStatus(3));
    PollOnce();
    EXPECT_EQ(Text(Box(kArray, true)), "ReBuild");
    EXPECT_EQ(Text(Box(kSlave, true)), "Broken");
    // Array status 3 would enable the viewer if both disks were good, so a status that cannot be
    // read must not pass for the 0 that means good.
    EXPECT_FALSE(Enabled(IDC_GMLVIEW));
}

TEST_F(MonitorMirrorTest, TheViewerOnlyWhileBothDisksAreGoodInASetThatIsNot) {
    Start(true);
    ASSERT_TRUE(m_board->SetArrayStatus(3)); // rebuilding
    PollOnce();
    // Array 3 with both disks at 0 is the case the viewer is for: the set is not good, but each
    // disk is.
    EXPECT_TRUE(Enabled(IDC_GMLVIEW));
    EXPECT_FALSE(Enabled(IDC_BUZZER_OFF)); // the buzzer does not sound

    ASSERT_TRUE(m_board->SetArrayStatus(4));
    ASSERT_TRUE(m_board->SetDiskState(0, 2));
    PollOnce();
    EXPECT_FALSE(Enabled(IDC_GMLVIEW));
    // The button is enabled by the reduced set itself, with no buzzer running: array 4 with a
    // master that is not good is enough.
    EXPECT_TRUE(Enabled(IDC_BUZZER_OFF));

    ASSERT_TRUE(m_board->SetArrayStatus(0));
    // A good set needs no viewer, so the button stays off whatever the disks were before.
    PollOnce();
    EXPECT_FALSE(Enabled(IDC_GMLVIEW));
}

TEST_F(MonitorMirrorTest, TheErrorIndicationFollowsTheSetAndTheTrayIconWaitsForReset) {
    Start(true);
    const HWND hwnd = m_dlg->m_hWnd;
    PollOnce();
    EXPECT_EQ(Snapshot().mirror.ideErr, 0);
    ASSERT_TRUE(m_board->SetArrayStatus(4));
    ASSERT_TRUE(m_board->SetDiskState(0, 2));
    PollOnce();
    EXPECT_EQ(Snapshot().mirror.ideErr, 1);
    EXPECT_TRUE(m_dlg->m_mirror.ErrorIndicated());
    ASSERT_NE(m_tray.Find(hwnd, 0), nullptr);
    EXPECT_EQ(m_tray.Find(hwnd, 0)->icon, IDI_TRAY_ERROR);
    EXPECT_TRUE(Enabled(IDC_RESET));
    // Compares the number of driver calls and not just the level, which would still be 1 if each
    // poll switched the indication on again.
    const auto calls = Snapshot().mirror.ideErrCalls;
    PollOnce();
    EXPECT_EQ(Snapshot().mirror.ideErrCalls, calls); // switched on once

    ASSERT_TRUE(m_board->SetArrayStatus(0));
    PollOnce(); // off at the first good poll
    EXPECT_EQ(Snapshot().mirror.ideErr, 0);
    EXPECT_EQ(Text(Box(kArray, true)), "Good");
    // Only the array's status was set back, yet the master's box must read "Good" as well.
    EXPECT_EQ(Text(Box(kMaster, true)), "Good");
    EXPECT_EQ(m_tray.Find(hwnd, 0)->icon, IDI_TRAY_ERROR); // until Reset
    Reset();
    EXPECT_EQ(m_tray.Find(hwnd, 0)->icon, IDI_TRAY_NORMAL);
}

TEST_F(MonitorMirrorTest, ResetSwitchesTheIndicationOffAndABadSetRaisesItAgain) {
    Start(false);
    ASSERT_TRUE(m_board->SetArrayStatus(4));
    PollOnce();
    ASSERT_EQ(Snapshot().mirror.ideErr, 1);
    Reset();
    // A plain 0 here would mean the reset had left a bad set without its indication until the next
    // poll.
    EXPECT_EQ(Snapshot().mirror.ideErr, 1); // the first display of the reset shows the set again
    EXPECT_TRUE(m_dlg->m_mirror.ErrorIndicated());
    ASSERT_TRUE(m_board->SetArrayStatus(0));
    // No poll runs after the set is made good: the display inside the reset has to find that out
    // by itself and leave the indication off.
    Reset();
    EXPECT_EQ(Snapshot().mirror.ideErr, 0);
    EXPECT_FALSE(m_dlg->m_mirror.ErrorIndicated());
}

TEST_F(MonitorMirrorTest, ABadSetWritesChannel13sRecordOncePerErrorPeriodAndRunsItsActions) {
    SetSetting("MIRROR", "Flag", "1");
    Start(true);
    ASSERT_TRUE(m_board->SetArrayStatus(4));
    // Three polls on the same bad set are one error period, so the record, the alarm output's
    // record and the popup line must each come once.
    for (int poll = 0; poll < 3; ++poll)
        PollOnce();
    EXPECT_EQ(CountEvents(kRecordBase + 13), 1);
    EXPECT_EQ(CountEvents(kRecordBase + 256 + 13), 1); // alarm output, on by default
    EXPECT_EQ(Snapshot().outputs[3].level, 1);
    ASSERT_NE(m_dlg->m_Event.m_pPopupMsgbox, nullptr); // "Message" is on by default
    EXPECT_EQ(m_dlg->m_Event.m_pPopupMsgbox->m_nLineCount, 1);

    Reset();
    // Still off although the set is bad: the reset shows the set again but leaves the actions to
    // the next poll, which starts them anew.
    EXPECT_EQ(Snapshot().outputs[3].level, 0);
    PollOnce();
    EXPECT_EQ(CountEvents(kRecordBase + 13), 2);
    EXPECT_EQ(Snapshot().outputs[3].level, 1);
}

TEST_F(MonitorMirrorTest, WithMonitoringOffTheSetIsShownButTheEngineStartsNothing) {
    Start(true); // "Flag" of "MIRROR" is "0" by default
    ASSERT_TRUE(m_board->SetArrayStatus(4));
    PollOnce();
    EXPECT_EQ(Text(Box(kArray, true)), "Reduced");
    // The driver's indication follows the set itself, whereas the record and the alarm output
    // below need the channel's flag.
    EXPECT_EQ(Snapshot().mirror.ideErr, 1);
    EXPECT_EQ(CountEvents(kRecordBase + 13), 0);
    EXPECT_EQ(Snapshot().outputs[3].level, 0);
}

TEST_F(MonitorMirrorTest, WithBuzzerOnABadSetSoundsIt) {
    SetSetting("MIRROR", "Flag", "1");
    SetSetting("MIRROR", "Buzzer", "1");
    Start(false);
    ASSERT_TRUE(m_board->SetArrayStatus(5));
    PollOnce();
    EXPECT_TRUE(Enabled(IDC_BUZZER_OFF));
    // The buzzer writes a record of its own, at offset 768 as the alarm output does at 256, with
    // the channel number added.
    EXPECT_EQ(CountEvents(kRecordBase + 768 + 13), 1);
    EXPECT_NE(m_dlg->m_Event.m_pBeep, nullptr);
}

TEST_F(MonitorMirrorTest, WithoutTheMirrorDriverTheBoxesSayDisableAndNothingIsSwitched) {
    SetSetting("MIRROR", "Flag", "1");
    // Comes before Start, which then writes the "MIRROR" flag back to "0" even though the test has
    // just set it to "1".
    ASSERT_TRUE(m_board->SetMirrorPresent(false));
    Start(true);
    EXPECT_EQ(GetSetting("MIRROR", "Flag"), "0");
    ASSERT_TRUE(m_board->SetArrayStatus(4));
    SetSetting("MIRROR", "Flag", "1"); // switched on again by hand: still nothing to show
    PollOnce();
    EXPECT_EQ(Text(Box(kArray, true)), "Disable");
    EXPECT_EQ(Snapshot().mirror.ideErr, 0);
    EXPECT_EQ(m_dlg->m_bErrorShown, 0);
    EXPECT_FALSE(Enabled(IDC_GMLVIEW));
}

namespace {

// Polls until the board counts a standby request; how many polls that took, 0 when none came
// within bound.
int PollsUntilStandby(qv::sim::Board& board, int bound, const std::function<void()>& poll) {
    // Counts from the requests made so far, so the function can be called several times in one
    // test without an earlier standby being taken for a new one.
    const auto before = board.Snapshot()->mirror.standbyRequests;
    for (int n = 1; n <= bound; ++n) {
        poll();
        if (board.Snapshot()->mirror.standbyRequests > before)
            return n;
    }
    return 0;
}

} // namespace

TEST_F(MonitorMirrorTest, NT4TurnsIdleDisksOffAfterTurnoffPlusOnePolls) {
    ::setenv("QV_OSVERSION", "2.4.0", 1);
    // The limit is 60, but standby comes when the idle count goes past it, so at poll 61. The
    // count then starts again from 0, which is what lets the next part of the test begin without a
    // fresh window.
    SetSetting("MIRROR", "Turnoff", "60");
    Start(false);
    auto poll = [&] { PollOnce(); };
    EXPECT_EQ(PollsUntilStandby(*m_board, 100, poll), 61);
    EXPECT_EQ(Snapshot().mirror.lastStandbyArg, 0);

    // Activity at the 30th poll restarts the count.
    EXPECT_EQ(PollsUntilStandby(*m_board, 29, poll), 0);
    // One busy poll after 29 idle ones has to throw those 29 away. If it were merely left out of
    // the count, standby would come after 32 more polls instead of 61.
    ASSERT_TRUE(m_board->SetDiskBusy(true));
    PollOnce();
    ASSERT_TRUE(m_board->SetDiskBusy(false));
    EXPECT_EQ(PollsUntilStandby(*m_board, 100, poll), 61);
}

// A Turnoff saved while the monitor runs counts from the next poll.
TEST_F(MonitorMirrorTest, NT4WithTurnoffZeroNeverTurnsOffUntilATimeIsSaved) {
    ::setenv("QV_OSVERSION", "2.4.0", 1);
    SetSetting("MIRROR", "Turnoff", "0");
    Start(false);
    EXPECT_EQ(PollsUntilStandby(*m_board, 400, [&] { PollOnce(); }), 0);
    SetSetting("MIRROR", "Turnoff", "5");
    // A limit of 0 keeps the count at 0. Had the 400 polls before been counted, the very first
    // poll with the limit 5 would already ask for standby, not the sixth.
    EXPECT_EQ(PollsUntilStandby(*m_board, 400, [&] { PollOnce(); }), 6);
}

TEST_F(MonitorMirrorTest, NT5TakesThePowerSchemesTimeAndWithoutOne300Seconds) {
    ::setenv("QV_OSVERSION", "2.5.1", 1);
    // On NT 4 this 0 would mean never, so the standby at poll 301 shows that the limit came from
    // elsewhere: 300 plus the one poll that goes past it.
    SetSetting("MIRROR", "Turnoff", "0"); // not asked on NT 5
    Start(false);
    EXPECT_EQ(PollsUntilStandby(*m_board, 400, [&] { PollOnce(); }), 301);

    // Scheme 3 with a disk turn-off of 5 seconds.
    HKEY hKey = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\PowerCfg", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    // The size 2 is the digit and its terminating null.
    ASSERT_EQ(RegSetValueEx(hKey, "CurrentPowerPolicy", 0, REG_SZ, reinterpret_cast<const BYTE*>("3"), 2),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\PowerCfg\\PowerPolicies\\3", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    // The rest of the block stays 0, so the 5 at offset 64 is the only thing that can give the
    // limit behind the 6 polls below.
    BYTE policies[128] = {};
    policies[64] = 5;
    ASSERT_EQ(RegSetValueEx(hKey, "Policies", 0, REG_BINARY, policies, sizeof policies), ERROR_SUCCESS);
    RegCloseKey(hKey);
    // The window was not restarted, so the scheme is picked up while the monitor runs; the count
    // began again at the standby before.
    EXPECT_EQ(PollsUntilStandby(*m_board, 400, [&] { PollOnce(); }), 6);
}

TEST_F(MonitorMirrorTest, NoTurnOffBeforeNT4OrOnThe9xFamily) {
    // One NT version below 4 and one of the other family, told apart by the first number. 320
    // polls are enough to go past the 301 that the limit of 300 would need.
    for (const char* version : {"2.3.51", "1.4.10"}) {
        ::setenv("QV_OSVERSION", version, 1);
        Start(false);
        EXPECT_EQ(PollsUntilStandby(*m_board, 320, [&] { PollOnce(); }), 0) << version;
        // The version is set anew for each pass, so the next window has to be created after it and
        // not share this one.
        m_dlg.reset();
    }
}
