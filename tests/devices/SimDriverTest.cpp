// The device libraries' calls and results on the simulated board.
#include "devices/common/AtaSmart.h"
#include "devices/qvbklt/CQV_BLIoctl.h"
#include "devices/qvdevmem/QvDevMem.h"
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"
#include "devices/qvsmart/QvSmart.h"
#include "devices/sim/Board.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace qv::sim;

// Checks what a program sees when it calls the driver, mirror, SMART, device memory and backlight
// interfaces with the simulated board behind them. The libraries reach the board on their own;
// m_board is a separate connection through which a test sets the conditions first and looks at the
// effect afterwards. Both sides share m_clock through the process clock. Success is reported in
// three ways: 0 from the driver objects' open calls and the device memory calls, a handle of 0 or
// more from OpenSMART, and 1 from the rest.
class SimDriverTest : public qv::test::StateDirTest {
protected:
    // The libraries are not handed a clock, so m_clock reaches them through this process-wide
    // setting. TearDown must take it back before the fixture, and the clock with it, is destroyed.
    void SetUp() override { SetProcessClock(&m_clock); }
    void TearDown() override { SetProcessClock(nullptr); }

    ManualClock m_clock;
    Board m_board{Board::DefaultPath(), m_clock};
};

TEST_F(SimDriverTest, OpenReturnsZeroAndOtherCallsOne) {
    CQV_Ioctl drv;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    int major = -1, minor = -1;
    EXPECT_EQ(drv.GetDrvVersion(&major, &minor), 1);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    int mv = 0, upper = 0, lower = 0, c = 0;
    EXPECT_EQ(drv.GetCurrentVolt(2, &mv), 1);
    EXPECT_EQ(mv, 12000);
    EXPECT_EQ(drv.GetVoltParam(2, &upper, &lower), 1);
    EXPECT_EQ(upper, 13200);
    EXPECT_EQ(lower, 10800);
    EXPECT_EQ(drv.GetCurrentTemp(8, &c), 1);
    EXPECT_EQ(c, 45);
    // A temperature has an upper limit and no lower one, so this call fills a single value.
    EXPECT_EQ(drv.GetTempParam(7, &upper), 1);
    EXPECT_EQ(upper, 50);
    EXPECT_EQ(drv.CloseDrvHandle(), 1);
    EXPECT_EQ(drv.GetCurrentVolt(2, &mv), 0); // closed again
}

TEST_F(SimDriverTest, EveryCallOnAClosedHandleFailsAndWritesNothing) {
    CQV_Ioctl drv;
    // Every lambda below that needs an out argument writes to these two, so -7 surviving the whole
    // list shows that no call touched them.
    int a = -7, b = -7;
    // The handle is never opened, so each call must be refused by the closed object. A call added
    // to the interface needs its own row here; the name is there to label a failure.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"CloseDrvHandle", [&] { return drv.CloseDrvHandle(); }},
        {"GetDrvVersion", [&] { return drv.GetDrvVersion(&a, &b); }},
        {"GetCurrentVolt", [&] { return drv.GetCurrentVolt(0, &a); }},
        {"GetVoltParam", [&] { return drv.GetVoltParam(0, &a, &b); }},
        {"GetCurrentTemp", [&] { return drv.GetCurrentTemp(7, &a); }},
        {"GetTempParam", [&] { return drv.GetTempParam(7, &a); }},
        {"GetEvent", [&] { return drv.GetEvent(0, &a); }},
        {"ClearEvent", [&] { return drv.ClearEvent(0); }},
        {"RunningWdt", [&] { return drv.RunningWdt(&a); }},
        {"GetWdtTimeout", [&] { return drv.GetWdtTimeout(&a); }},
        {"SetWdtCounter", [&] { return drv.SetWdtCounter(5); }},
        {"StopWdt", [&] { return drv.StopWdt(); }},
        {"SetWdtMask", [&] { return drv.SetWdtMask(3, 0); }},
        {"SetWdtResetMask", [&] { return drv.SetWdtResetMask(0); }},
        {"SetUniversalInMask", [&] { return drv.SetUniversalInMask(1, 0); }},
        {"SetResetMask", [&] { return drv.SetResetMask(0); }},
        {"GetLightblowErr", [&] { return drv.GetLightblowErr(&a); }},
        {"SetIdeErr", [&] { return drv.SetIdeErr(1); }},
        {"GetUniversalIn", [&] { return drv.GetUniversalIn(1, &a); }},
        {"GetWarningDOUT", [&] { return drv.GetWarningDOUT(&a); }},
        {"GetWarningOut", [&] { return drv.GetWarningOut(3, &a); }},
        {"SetWarningOut", [&] { return drv.SetWarningOut(3, 1); }},
        {"SetWarningOutInvert", [&] { return drv.SetWarningOutInvert(3, 0); }},
        {"SetWarningDOUT", [&] { return drv.SetWarningDOUT(1); }},
        {"StartInsideBuzzer", [&] { return drv.StartInsideBuzzer(600, 1000); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), 0) << name;
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, -7);
    // A call could return 0 and still have acted, so the board is asked as well: no reload, no
    // output write and no tone may have arrived.
    const auto s = m_board.Snapshot();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->watchdog.reloads, 0);
    EXPECT_EQ(s->outputs[3].writes, 0);
    EXPECT_EQ(s->toneCount, 0);
}

TEST_F(SimDriverTest, ArgumentsOutsideTheirRangeFail) {
    CQV_Ioctl drv;
    // The handle is open, so each 0 below comes from the argument.
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    int v = -7, u = -7;
    // Channel 7 is a temperature and 6 a voltage, so each kind of call refuses the other's nearest
    // channel.
    EXPECT_EQ(drv.GetCurrentVolt(7, &v), 0);
    EXPECT_EQ(drv.GetCurrentVolt(-1, &v), 0);
    EXPECT_EQ(drv.GetVoltParam(7, &v, &u), 0);
    EXPECT_EQ(drv.GetCurrentTemp(6, &v), 0);
    EXPECT_EQ(drv.GetTempParam(9, &v), 0);
    EXPECT_EQ(drv.GetEvent(15, &v), 0);
    EXPECT_EQ(drv.ClearEvent(-1), 0);
    EXPECT_EQ(drv.GetUniversalIn(0, &v), 0);
    // The warning outputs are numbered 2 and 3, which makes 1 here and 4 in the mask call their
    // outer neighbours.
    EXPECT_EQ(drv.GetWarningOut(1, &v), 0);
    EXPECT_EQ(drv.SetWdtMask(4, 0), 0);
    EXPECT_EQ(drv.SetWdtCounter(0), 0);
    EXPECT_EQ(drv.GetCurrentVolt(0, nullptr), 0);
    // One null pointer fails the whole call: v keeps its -7 although its own pointer was good.
    EXPECT_EQ(drv.GetVoltParam(0, &v, nullptr), 0);
    EXPECT_EQ(v, -7);
    EXPECT_EQ(u, -7);
}

TEST_F(SimDriverTest, AbsentDriverAndOldVersion) {
    ASSERT_TRUE(m_board.SetDriverPresent(false));
    CQV_Ioctl drv;
    // The code for a failed open is left unpinned; what matters is that it is not 0 and that the
    // object still counts as closed in the next call.
    EXPECT_NE(drv.GetDrvHandle(), 0);
    int v = 0;
    EXPECT_EQ(drv.GetEvent(0, &v), 0);
    ASSERT_TRUE(m_board.SetDriverPresent(true));
    ASSERT_TRUE(m_board.SetDriverVersion(0, 9));
    // The same object opens after its earlier failure, so a caller may simply try again.
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    int major = 0, minor = 0;
    ASSERT_EQ(drv.GetDrvVersion(&major, &minor), 1);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 9);
}

// Each library call fails while its own name is made to fail, and works again afterwards.
TEST_F(SimDriverTest, EachCallObeysItsOwnFault) {
    // All handles are opened before the first fault is set, so a failure in the loop belongs to
    // the call under test and not to its preparation.
    CQV_Ioctl drv;
    CQV_SmiIoctl smi;
    CQV_BLIoctl bl;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    ASSERT_EQ(smi.GetSmiDrvHandle(), 0);
    ASSERT_EQ(bl.GetBLDrvHandle(), 0);
    const int smart = OpenSMART(0);
    ASSERT_GE(smart, 0);
    int a = 0, b = 0;
    DWORD word = 0;
    QV_IDENTIFY_DEVICE id;
    QV_SMART_ATTRIBUTE_TABLE attrs;
    QV_SMART_THRESHOLD_TABLE thrs;
    QV_SMART_VERSION ver;
    // Open calls report success as 0, the others as 1.
    const std::vector<std::tuple<Call, int, std::function<int()>>> calls = {
        {Call::GetDrvHandle, 0,
         [&] {
             // A new object for each try, because drv is already open and the rows after this one
             // still need its handle.
             CQV_Ioctl d;
             return d.GetDrvHandle();
         }},
        {Call::GetDrvVersion, 1, [&] { return drv.GetDrvVersion(&a, &b); }},
        {Call::GetCurrentVolt, 1, [&] { return drv.GetCurrentVolt(0, &a); }},
        {Call::GetVoltParam, 1, [&] { return drv.GetVoltParam(0, &a, &b); }},
        {Call::GetCurrentTemp, 1, [&] { return drv.GetCurrentTemp(7, &a); }},
        {Call::GetTempParam, 1, [&] { return drv.GetTempParam(8, &a); }},
        {Call::GetEvent, 1, [&] { return drv.GetEvent(3, &a); }},
        {Call::ClearEvent, 1, [&] { return drv.ClearEvent(3); }},
        {Call::RunningWdt, 1, [&] { return drv.RunningWdt(&a); }},
        {Call::GetWdtTimeout, 1, [&] { return drv.GetWdtTimeout(&a); }},
        {Call::SetWdtCounter, 1, [&] { return drv.SetWdtCounter(30); }},
        {Call::StopWdt, 1, [&] { return drv.StopWdt(); }},
        {Call::SetWdtMask, 1, [&] { return drv.SetWdtMask(2, 1); }},
        {Call::SetWdtResetMask, 1, [&] { return drv.SetWdtResetMask(1); }},
        {Call::SetUniversalInMask, 1, [&] { return drv.SetUniversalInMask(2, 1); }},
        {Call::SetResetMask, 1, [&] { return drv.SetResetMask(1); }},
        {Call::GetLightblowErr, 1, [&] { return drv.GetLightblowErr(&a); }},
        {Call::SetIdeErr, 1, [&] { return drv.SetIdeErr(0); }},
        {Call::GetUniversalIn, 1, [&] { return drv.GetUniversalIn(2, &a); }},
        {Call::GetWarningDOUT, 1, [&] { return drv.GetWarningDOUT(&a); }},
        {Call::GetWarningOut, 1, [&] { return drv.GetWarningOut(2, &a); }},
        {Call::SetWarningOut, 1, [&] { return drv.SetWarningOut(2, 0); }},
        {Call::SetWarningOutInvert, 1, [&] { return drv.SetWarningOutInvert(2, 1); }},
        {Call::SetWarningDOUT, 1, [&] { return drv.SetWarningDOUT(0); }},
        {Call::StartInsideBuzzer, 1, [&] { return drv.StartInsideBuzzer(600, 1000); }},
        {Call::GetSmiDrvHandle, 0,
         [&] {
             // As with the driver row, a fresh object leaves the open handle in smi alone.
             CQV_SmiIoctl s;
             return s.GetSmiDrvHandle();
         }},
        {Call::GetSmiAryStatus, 1, [&] { return smi.GetSmiAryStatus(&a); }},
        {Call::GetSmiDevStatus, 1, [&] { return smi.GetSmiDevStatus(1, &a, &b); }},
        {Call::GetSmiActiveDrive, 1, [&] { return smi.GetSmiActiveDrive(&a); }},
        {Call::GetSmiAccessStatus, 1, [&] { return smi.GetSmiAccessStatus(&a); }},
        {Call::SetSmiDevStandby, 1, [&] { return smi.SetSmiDevStandby(0); }},
        {Call::GetSmiIdentifyDevice, 1, [&] { return smi.GetSmiIdentifyDevice(0, &id); }},
        {Call::EnableSmiSMART, 1, [&] { return smi.EnableSmiSMART(0); }},
        {Call::GetSmiSMARTStatus, 1, [&] { return smi.GetSmiSMARTStatus(0, &a); }},
        {Call::ReadSmiSMARTAttribute, 1, [&] { return smi.ReadSmiSMARTAttribute(0, &attrs); }},
        {Call::ReadSmiSMARTAttributeThresholds, 1,
         [&] { return smi.ReadSmiSMARTAttributeThresholds(0, &thrs); }},
        {Call::OpenSMART, 1,
         [&] {
             // OpenSMART gives a handle and not a fixed code, so the row turns it into 1 or 0. The
             // condition stops at a negative handle, so a failed open is not closed, and a good
             // one is closed again at once.
             const int h = OpenSMART(1);
             return h >= 0 && CloseSMART(h) ? 1 : 0;
         }},
        {Call::EnableSMART, 1, [&] { return EnableSMART(smart); }},
        {Call::GetSMARTStatus, 1, [&] { return GetSMARTStatus(smart, &a); }},
        {Call::ReadSMARTAttribute, 1, [&] { return ReadSMARTAttribute(smart, &attrs); }},
        {Call::ReadSMARTAttributeThresholds, 1, [&] { return ReadSMARTAttributeThresholds(smart, &thrs); }},
        {Call::GetIdentifyDevice, 1, [&] { return GetIdentifyDevice(smart, &id); }},
        {Call::GetSMARTVersion, 1, [&] { return GetSMARTVersion(smart, &ver); }},
        {Call::QVDevWordRead, 0, [&] { return QVDevWordRead(5, &word); }},
        {Call::QVDevWordWrite, 0, [&] { return QVDevWordWrite(5, 9); }},
        {Call::GetBLDrvHandle, 0,
         [&] {
             // A fresh object here too, since the SetBLControl row that follows uses the handle in
             // bl.
             CQV_BLIoctl l;
             return l.GetBLDrvHandle();
         }},
        {Call::SetBLControl, 1, [&] { return bl.SetBLControl(1); }},
    };
    for (const auto& [call, success, invoke] : calls) {
        // Adds the call's name to a failure message, as the rows share the same assertions.
        SCOPED_TRACE(CallName(call));
        ASSERT_TRUE(m_board.SetCallFailing(call, true));
        // Compared with the success value because failures have no common code: 0 is failure for
        // most rows and success for the open and device memory rows.
        EXPECT_NE(invoke(), success);
        // The fault is lifted before the next row so that faults do not pile up. The second try
        // then shows that a failed call left the handle usable.
        ASSERT_TRUE(m_board.SetCallFailing(call, false));
        EXPECT_EQ(invoke(), success);
    }
}

TEST_F(SimDriverTest, WatchdogThroughTheDriverRunsOutAndSwitchesTheAlarm) {
    CQV_Ioctl drv;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    // Enables the alarm for an expiry and leaves the lamp's mask at its power-up state, which is
    // why output 2 must still be 0 at the end.
    ASSERT_EQ(drv.SetWdtMask(3, 0), 1);
    ASSERT_EQ(drv.SetWdtCounter(5), 1);
    int running = 0;
    ASSERT_EQ(drv.RunningWdt(&running), 1);
    EXPECT_EQ(running, 1);
    // Exactly the 5 s of the count, with no margin: the end itself counts as run out.
    m_clock.Advance(5000);
    // The result and the state are separate: the call succeeds with 1 while it reports that the
    // watchdog has stopped.
    ASSERT_EQ(drv.RunningWdt(&running), 1);
    EXPECT_EQ(running, 0);
    int timeout = 0, alarm = 0, lamp = 0, state = 0;
    ASSERT_EQ(drv.GetWdtTimeout(&timeout), 1);
    ASSERT_EQ(drv.GetWarningOut(3, &alarm), 1);
    ASSERT_EQ(drv.GetWarningOut(2, &lamp), 1);
    ASSERT_EQ(drv.GetEvent(11, &state), 1);
    EXPECT_EQ(timeout, 1);
    EXPECT_EQ(alarm, 1);
    EXPECT_EQ(lamp, 0);
    EXPECT_EQ(state, 1);
}

TEST_F(SimDriverTest, AnObjectOpenedOnOneThreadWorksOnAnother) {
    CQV_Ioctl drv;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    int result = 0, mv = 0;
    // The worker writes both variables without a lock; the join makes them readable afterwards.
    // 5000 is channel 1's factory reading.
    std::thread t([&] { result = drv.GetCurrentVolt(1, &mv); });
    t.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mv, 5000);
}

TEST_F(SimDriverTest, MirrorDriverAbsentOrPresent) {
    CQV_SmiIoctl smi;
    int status = -1;
    // The handle is not open yet, so this fails although the mirror driver is present.
    EXPECT_EQ(smi.GetSmiAryStatus(&status), 0);
    ASSERT_TRUE(m_board.SetMirrorPresent(false));
    EXPECT_NE(smi.GetSmiDrvHandle(), 0);
    ASSERT_TRUE(m_board.SetMirrorPresent(true));
    ASSERT_EQ(smi.GetSmiDrvHandle(), 0);
    ASSERT_TRUE(m_board.SetArrayStatus(3));
    ASSERT_TRUE(m_board.SetActiveDisk(1));
    ASSERT_TRUE(m_board.SetDiskKind(1, 1));
    int active = -1, kind = -1, state = -1;
    EXPECT_EQ(smi.GetSmiAryStatus(&status), 1);
    EXPECT_EQ(smi.GetSmiActiveDrive(&active), 1);
    // Kind was set to 1 and state left at 0, so swapped out arguments would show.
    EXPECT_EQ(smi.GetSmiDevStatus(1, &kind, &state), 1);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(state, 0);
}

// The tables the drive holds arrive in the records unchanged, through either path.
TEST_F(SimDriverTest, SmartTablesRoundTripThroughBothPaths) {
    // Six different bytes, so any change in their order on the way through would show in the raw
    // value.
    ASSERT_TRUE(m_board.EditAttribute(1, 5, AttributeField::Raw, 0x0000'0102'0304'0506ull));
    ASSERT_TRUE(m_board.EditAttribute(1, 5, AttributeField::Current, 30));
    // The disk has no attribute 200, so the edit adds an entry to the data and threshold tables
    // alike. It lands at index 7 in both, behind the existing ones.
    ASSERT_TRUE(m_board.EditAttribute(1, 200, AttributeField::Threshold, 51)); // a new attribute
    ASSERT_TRUE(m_board.SetModel(1, "ACME DRIVE  "));
    // Taken after the edits, so it holds the sectors that both paths should return.
    const auto s = m_board.Snapshot();
    ASSERT_TRUE(s);
    // Refers into s, which has to stay alive and unchanged for the rest of the test.
    const DiskRow& disk = s->disks[1];

    CQV_SmiIoctl smi;
    ASSERT_EQ(smi.GetSmiDrvHandle(), 0);
    // Zeroed so that the whole-struct comparisons below do not depend on bytes a path leaves
    // unwritten.
    QV_SMART_ATTRIBUTE_TABLE viaMirror{}, viaLibrary{};
    QV_SMART_THRESHOLD_TABLE thrMirror{}, thrLibrary{};
    QV_IDENTIFY_DEVICE id{};
    ASSERT_EQ(smi.EnableSmiSMART(1), 1);
    ASSERT_EQ(smi.ReadSmiSMARTAttribute(1, &viaMirror), 1);
    ASSERT_EQ(smi.ReadSmiSMARTAttributeThresholds(1, &thrMirror), 1);
    ASSERT_EQ(smi.GetSmiIdentifyDevice(1, &id), 1);
    const int h = OpenSMART(1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ReadSMARTAttribute(h, &viaLibrary), 1);
    ASSERT_EQ(ReadSMARTAttributeThresholds(h, &thrLibrary), 1);
    EXPECT_EQ(CloseSMART(h), 1);

    // The board holds the drive's 12-byte entries; both paths hand over the 14-byte records.
    EXPECT_EQ(std::memcmp(&viaMirror, &viaLibrary, sizeof viaMirror), 0);
    for (int i = 0; i < QV_SMART_ENTRIES; ++i) {
        const QV_ATA_ATTRIBUTE back = QvAtaAttributeOf(viaMirror.entry[i]);
        // Turns the record back into the drive's form and compares it with the sector. Two bytes
        // precede the table, so entry i starts at 2 + 12 * i; entry 7 starts at byte 86.
        EXPECT_EQ(std::memcmp(&back, disk.smartData.data() + 2 + 12 * i, 12), 0) << i;
    }
    // Thresholds need no conversion: the record table equals the sector's bytes from offset 2 on.
    EXPECT_EQ(std::memcmp(&thrMirror, disk.smartThresholds.data() + 2, sizeof thrMirror), 0);
    EXPECT_EQ(std::memcmp(&thrMirror, &thrLibrary, sizeof thrMirror), 0);
    const QV_SMART_ATTRIBUTE& a5 = viaMirror.entry[2]; // third default attribute
    EXPECT_EQ(a5.bId, 5);
    EXPECT_EQ(a5.bCurrent, 30);
    EXPECT_EQ(QvSmartRawValue(a5), 0x0102'0304'0506ull);
    EXPECT_EQ(thrMirror.entry[2].bThreshold, 36);
    EXPECT_EQ(viaMirror.entry[7].bId, 200);
    EXPECT_EQ(thrMirror.entry[7].bThreshold, 51);
    // The field is filled up with blanks: 10 letters and 30 blanks, the two blanks given to
    // SetModel being lost among them. The length is passed to the string so that it does not rely
    // on a terminating zero.
    EXPECT_EQ(std::string(id.sModelNumber, QV_MODEL_LENGTH), "ACME DRIVE" + std::string(30, ' '));
}

TEST_F(SimDriverTest, SmartNeedsADiskThatSupportsIt) {
    // With kind 255 disk 1 is out of reach on either path: the library gives no handle and the
    // mirror's identify fails. Disk 2 fails next because there are just two.
    ASSERT_TRUE(m_board.SetDiskKind(1, 255));
    EXPECT_EQ(OpenSMART(1), -1);
    CQV_SmiIoctl smi;
    ASSERT_EQ(smi.GetSmiDrvHandle(), 0);
    QV_IDENTIFY_DEVICE id;
    EXPECT_EQ(smi.GetSmiIdentifyDevice(1, &id), 0);
    EXPECT_EQ(smi.GetSmiIdentifyDevice(2, &id), 0);

    // Version 0.0 makes a drive without SMART. It can still be opened, asked for its version and
    // identified; enabling is what fails, on both paths.
    ASSERT_TRUE(m_board.SetSmartVersion(0, 0, 0));
    const int h = OpenSMART(0);
    ASSERT_GE(h, 0);
    // Starts at 9.9, so the zeros checked below must have been written by the call.
    QV_SMART_VERSION v{9, 9};
    ASSERT_EQ(GetSMARTVersion(h, &v), 1);
    EXPECT_EQ(v.bVersion, 0);
    EXPECT_EQ(v.bRevision, 0);
    EXPECT_EQ(GetIdentifyDevice(h, &id), 1);
    EXPECT_EQ(EnableSMART(h), 0);
    EXPECT_EQ(smi.EnableSmiSMART(0), 0);
    EXPECT_EQ(CloseSMART(h), 1);
    EXPECT_EQ(EnableSMART(h), 0); // closed handle
    // The first close ends the handle, so a second one is refused and not taken as harmless.
    EXPECT_EQ(CloseSMART(h), 0);

    ASSERT_TRUE(m_board.SetSmartPresent(false));
    EXPECT_EQ(OpenSMART(0), -1);
}

TEST_F(SimDriverTest, DeviceMemoryWords) {
    // 255 is the last word, and a word keeps 16 bits: 0x12345 is stored as 0x2345 while the write
    // reports success.
    EXPECT_EQ(QVDevWordWrite(255, 0x12345), 0);
    DWORD v = 0;
    EXPECT_EQ(QVDevWordRead(255, &v), 0);
    EXPECT_EQ(v, 0x2345u);
    // One past the last word, then one before the first. The checks ask for any value but 0, since
    // no particular error code is promised here.
    EXPECT_NE(QVDevWordWrite(256, 1), 0);
    EXPECT_NE(QVDevWordRead(-1, &v), 0);
    EXPECT_NE(QVDevWordRead(0, nullptr), 0);
    // Preset to 7, so the 0 read from a word that was never written is seen to come from the call.
    v = 7;
    EXPECT_EQ(QVDevWordRead(0, &v), 0);
    EXPECT_EQ(v, 0u);
}

TEST_F(SimDriverTest, BacklightControlNeedsTheHandle) {
    CQV_BLIoctl bl;
    EXPECT_EQ(bl.SetBLControl(0), 0);
    ASSERT_EQ(bl.GetBLDrvHandle(), 0);
    EXPECT_EQ(bl.SetBLControl(0), 1);
    auto s = m_board.Snapshot();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->board.blControl, 0);
    EXPECT_EQ(bl.SetBLControl(1), 1);
    EXPECT_EQ(bl.CloseBLDrvHandle(), 1);
    EXPECT_EQ(bl.SetBLControl(0), 0);
    // A snapshot is a copy of one moment and must be taken again to show the later calls.
    s = m_board.Snapshot();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->board.blControl, 1);
    // Four control calls were made, two of them on a closed handle; the board counted the two that
    // returned 1. blControl is 1 for the same reason, as the last call never arrived.
    EXPECT_EQ(s->board.blCalls, 2);
}

} // namespace
