// The device libraries on a backend that is not the simulated board: what they ask of the board
// interface and how they turn its answers into the results of their interfaces.
#include "devices/common/BoardBackend.h"
#include "devices/qvdrvio/CQV_Ioctl.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"
#include "devices/qvsmart/QvSmart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace {

using qv::dev::Call;
using qv::dev::Sector;
using ::testing::_;
using ::testing::DoAll;
using ::testing::InSequence;
using ::testing::Return;
using ::testing::SetArgReferee;

// Tests wrap this in NiceMock, so a method without an expectation quietly returns false and leaves
// its out arguments alone. Once a test sets an expectation on a method, a call to it with
// arguments that no expectation matches fails the test.
class MockBoard : public qv::dev::BoardInterface {
public:
    MOCK_METHOD(void, BeginPoll, (), (override));
    MOCK_METHOD(void, EndPoll, (), (override));
    MOCK_METHOD(bool, OpenDriver, (), (override));
    MOCK_METHOD(bool, CloseDriver, (), (override));
    MOCK_METHOD(bool, Version, (int&, int&), (override));
    MOCK_METHOD(bool, Reading, (Call, int, int&), (override));
    MOCK_METHOD(bool, Limits, (Call, int, int&, int&), (override));
    MOCK_METHOD(bool, Event, (int, int&), (override));
    MOCK_METHOD(bool, ClearEvent, (int), (override));
    MOCK_METHOD(bool, WdtRunning, (int&), (override));
    MOCK_METHOD(bool, WdtTimeout, (int&), (override));
    MOCK_METHOD(bool, WdtReload, (int), (override));
    MOCK_METHOD(bool, WdtStop, (), (override));
    MOCK_METHOD(bool, WdtMask, (int, int), (override));
    MOCK_METHOD(bool, WdtResetMask, (int), (override));
    MOCK_METHOD(bool, InputMask, (int, int), (override));
    MOCK_METHOD(bool, ResetMask, (int), (override));
    MOCK_METHOD(bool, BacklightError, (int&), (override));
    MOCK_METHOD(bool, IdeErr, (int), (override));
    MOCK_METHOD(bool, Input, (int, int&), (override));
    MOCK_METHOD(bool, Out, (Call, int, int&), (override));
    MOCK_METHOD(bool, SetOut, (Call, int, int, bool), (override));
    MOCK_METHOD(bool, Buzzer, (int, int), (override));
    MOCK_METHOD(bool, OpenMirror, (), (override));
    MOCK_METHOD(bool, CloseMirror, (), (override));
    MOCK_METHOD(bool, ArrayStatus, (int&), (override));
    MOCK_METHOD(bool, DiskStatus, (int, int&, int&), (override));
    MOCK_METHOD(bool, ActiveDisk, (int&), (override));
    MOCK_METHOD(bool, DiskActivity, (int&), (override));
    MOCK_METHOD(bool, Standby, (int), (override));
    MOCK_METHOD(bool, OpenSmart, (int), (override));
    MOCK_METHOD(bool, CloseSmart, (), (override));
    MOCK_METHOD(bool, IdentifySector, (Call, int, Sector&), (override));
    MOCK_METHOD(bool, EnableSmart, (Call, int), (override));
    MOCK_METHOD(bool, SmartStatus, (Call, int, int&), (override));
    MOCK_METHOD(bool, SmartDataSector, (Call, int, Sector&), (override));
    MOCK_METHOD(bool, SmartThresholdSector, (Call, int, Sector&), (override));
    MOCK_METHOD(bool, SmartVersion, (Call, int, int&, int&), (override));
    MOCK_METHOD(bool, DevWordRead, (int, std::uint32_t&), (override));
    MOCK_METHOD(bool, DevWordWrite, (int, std::uint32_t), (override));
    MOCK_METHOD(bool, OpenBacklight, (), (override));
    MOCK_METHOD(bool, CloseBacklight, (), (override));
    MOCK_METHOD(bool, BacklightControl, (int), (override));
};

// One board for every thread; remembers which threads asked for it.
class FakeBackend : public qv::dev::BoardBackend {
public:
    std::string Locate() override { return "fake"; }
    // The thread is noted before the place is checked, so a lookup counts even when it yields no
    // board. The place must equal what Locate returns. The answer is also null between tests, when
    // nothing is served.
    qv::dev::BoardInterface* ForThread(const std::string& where) override {
        std::lock_guard lock(m_mutex);
        m_threads.insert(std::this_thread::get_id());
        return where == "fake" ? m_board : nullptr;
    }

    // Clearing the thread set together with the swap makes each test start with no threads
    // remembered, so a thread found later must have asked during that test.
    void Serve(qv::dev::BoardInterface* board) {
        std::lock_guard lock(m_mutex);
        m_board = board;
        m_threads.clear();
    }
    // Returns a copy made under the lock, so the caller can search it while other threads go on
    // asking for boards.
    std::set<std::thread::id> Threads() {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;
    // Not owned: it points into the running test's fixture and must be reset before that fixture
    // is destroyed.
    qv::dev::BoardInterface* m_board = nullptr;
    std::set<std::thread::id> m_threads;
};

// Put in place once per process, before any driver open; each test serves its own board.
FakeBackend& Backend() {
    // The static initialiser runs once, even with several threads arriving together. The raw
    // pointer is taken before the move because the unique_ptr is empty afterwards; the process
    // then owns the backend, and tests keep this pointer to reach Serve and Threads.
    static FakeBackend* backend = [] {
        auto owned = std::make_unique<FakeBackend>();
        FakeBackend* raw = owned.get();
        return qv::dev::UseBackend(std::move(owned)) ? raw : nullptr;
    }();
    return *backend;
}

class BackendSeamTest : public ::testing::Test {
protected:
    // The first call of Backend also installs the backend, so it is in place before any test body
    // opens a driver.
    void SetUp() override { Backend().Serve(&m_board); }
    // The backend outlives every fixture, so it must drop its pointer here, before the mock is
    // destroyed along with the fixture.
    void TearDown() override { Backend().Serve(nullptr); }

    ::testing::NiceMock<MockBoard> m_board;
};

// SetUp has already made the choice, so the second UseBackend must be refused and the address must
// stay the same before and after.
TEST_F(BackendSeamTest, TheProcessKeepsTheBackendItChose) {
    EXPECT_EQ(&qv::dev::ProcessBackend(), &Backend());
    EXPECT_FALSE(qv::dev::UseBackend(std::make_unique<FakeBackend>()));
    EXPECT_EQ(&qv::dev::ProcessBackend(), &Backend());
}

TEST_F(BackendSeamTest, ResultsFollowTheBoardsAnswers) {
    // The same driver object is asked twice: a board that refuses to open gives 2, and the retry
    // that succeeds gives 0. A failed open therefore leaves the object usable.
    EXPECT_CALL(m_board, OpenDriver()).WillOnce(Return(false)).WillOnce(Return(true));
    CQV_Ioctl drv;
    EXPECT_EQ(drv.GetDrvHandle(), 2);
    ASSERT_EQ(drv.GetDrvHandle(), 0);

    // SetArgReferee counts arguments from zero, so 2 and 3 are the upper and the lower limit. The
    // second answer writes 1 to both and yet returns false, which shows whether the library passes
    // on values from a refused call.
    EXPECT_CALL(m_board, Limits(Call::GetVoltParam, 2, _, _))
        .WillOnce(DoAll(SetArgReferee<2>(13200), SetArgReferee<3>(10800), Return(true)))
        .WillOnce(DoAll(SetArgReferee<2>(1), SetArgReferee<3>(1), Return(false)));
    // -7 is no answer the mock gives, so a variable still holding it was not written.
    int upper = -7, lower = -7;
    EXPECT_EQ(drv.GetVoltParam(2, &upper, &lower), 1);
    EXPECT_EQ(upper, 13200);
    EXPECT_EQ(lower, 10800);
    EXPECT_EQ(drv.GetVoltParam(2, &upper, &lower), 0); // refused: what it wrote is not handed on
    EXPECT_EQ(upper, 13200);
    EXPECT_EQ(lower, 10800);

    // The ban covers the wrong-channel calls below as well: asking for voltage on channel 7 or
    // temperature on channel 2 must return 0 without a reading being requested.
    EXPECT_CALL(m_board, Reading(_, _, _)).Times(0); // a null out argument fails without asking
    EXPECT_EQ(drv.GetCurrentVolt(0, nullptr), 0);
    // A channel of the other kind is refused by the library, whichever board answers.
    int value = -7;
    EXPECT_EQ(drv.GetCurrentVolt(7, &value), 0);
    EXPECT_EQ(drv.GetCurrentTemp(2, &value), 0);
    EXPECT_EQ(drv.GetTempParam(9, &value), 0);
    EXPECT_EQ(value, -7);
    // The board answers with both limits, but this entry has room for one: the upper limit, 64, is
    // handed on and the lower, 3, is dropped.
    EXPECT_CALL(m_board, Limits(Call::GetTempParam, 8, _, _))
        .WillOnce(DoAll(SetArgReferee<2>(64), SetArgReferee<3>(3), Return(true)));
    EXPECT_EQ(drv.GetTempParam(8, &value), 1);
    EXPECT_EQ(value, 64);
    // The outputs likewise: the warning entries reach outputs 2 and 3 only, DOUT is output 1.
    EXPECT_CALL(m_board, Out(_, 1, _)).Times(0);
    // The wildcard covers both plain and inverted writes, so a refusal that still reached output 1
    // by another call would be noticed.
    EXPECT_CALL(m_board, SetOut(_, 1, _, _)).Times(0);
    EXPECT_EQ(drv.GetWarningOut(1, &value), 0);
    EXPECT_EQ(drv.SetWarningOutInvert(1, 1), 0);
    // The value arrives as the caller gave it, 1, with the last argument marking it as inverted.
    // The library does not flip it to 0 itself; working out the line level is left to the board.
    EXPECT_CALL(m_board, SetOut(Call::SetWarningOutInvert, 3, 1, true)).WillOnce(Return(true));
    EXPECT_EQ(drv.SetWarningOutInvert(3, 1), 1);

    // One close is allowed. If the driver's destructor closed the board again after this explicit
    // close, the expectation would be exceeded and the test would fail.
    EXPECT_CALL(m_board, CloseDriver()).WillOnce(Return(true));
    EXPECT_EQ(drv.CloseDrvHandle(), 1);
    EXPECT_CALL(m_board, WdtReload(_)).Times(0); // closed handle
    EXPECT_EQ(drv.SetWdtCounter(5), 0);
}

// The board hands over sectors as the drive returns them; both paths make the same records.
TEST_F(BackendSeamTest, SectorsBecomeTheSmartRecords) {
    Sector data{}, thresholds{}, identify{};
    data[2] = 5;    // first attribute, as the drive has it: id
    data[5] = 100;  // its current value (after two bytes of flags)
    data[7] = 0x34; // raw, least significant byte first (after the worst value)
    data[8] = 0x12;
    thresholds[2] = 5;  // first threshold entry: id
    thresholds[3] = 36; // threshold
    identify[34] = 'Q'; // model text
    EXPECT_CALL(m_board, OpenMirror()).WillOnce(Return(true));
    EXPECT_CALL(m_board, OpenSmart(1)).WillOnce(Return(true));
    // The two paths differ in the Call they pass, which is how the mock tells them apart. Both get
    // the same sector, so any difference in the finished tables would come from the conversion.
    EXPECT_CALL(m_board, SmartDataSector(Call::ReadSmiSMARTAttribute, 1, _))
        .WillOnce(DoAll(SetArgReferee<2>(data), Return(true)));
    EXPECT_CALL(m_board, SmartDataSector(Call::ReadSMARTAttribute, 1, _))
        .WillOnce(DoAll(SetArgReferee<2>(data), Return(true)));
    EXPECT_CALL(m_board, SmartThresholdSector(Call::ReadSMARTAttributeThresholds, 1, _))
        .WillOnce(DoAll(SetArgReferee<2>(thresholds), Return(true)));
    EXPECT_CALL(m_board, IdentifySector(Call::GetSmiIdentifyDevice, 1, _))
        .WillOnce(DoAll(SetArgReferee<2>(identify), Return(true)));
    EXPECT_CALL(m_board, SmartVersion(Call::GetSMARTVersion, 1, _, _))
        .WillOnce(DoAll(SetArgReferee<2>(1), SetArgReferee<3>(2), Return(true)));

    CQV_SmiIoctl smi;
    ASSERT_EQ(smi.GetSmiDrvHandle(), 0);
    QV_SMART_ATTRIBUTE_TABLE viaMirror{}, viaLibrary{};
    QV_SMART_THRESHOLD_TABLE thr{};
    QV_IDENTIFY_DEVICE id{};
    QV_SMART_VERSION version{};
    ASSERT_EQ(smi.ReadSmiSMARTAttribute(1, &viaMirror), 1);
    ASSERT_EQ(smi.GetSmiIdentifyDevice(1, &id), 1);
    // The library returns a handle of zero or more. Later calls pass that handle, while the
    // expectations above demand drive 1, so the library has to translate one into the other.
    const int h = OpenSMART(1);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ReadSMARTAttribute(h, &viaLibrary), 1);
    ASSERT_EQ(ReadSMARTAttributeThresholds(h, &thr), 1);
    ASSERT_EQ(GetSMARTVersion(h, &version), 1);

    EXPECT_EQ(viaMirror.entry[0].bId, 5);
    EXPECT_EQ(viaMirror.entry[0].bCurrent, 100);
    // The raw bytes 0x34, 0x12 are read least significant first: 0x12 * 256 + 0x34 = 0x1234.
    EXPECT_EQ(QvSmartRawValue(viaMirror.entry[0]), 0x1234u);
    // This compares every byte, including entries the sector leaves at zero. Both tables start
    // value-initialised, so a byte neither path writes does not differ.
    EXPECT_EQ(std::memcmp(&viaMirror, &viaLibrary, sizeof viaMirror), 0);
    EXPECT_EQ(thr.entry[0].bId, 5);
    EXPECT_EQ(thr.entry[0].bThreshold, 36);
    EXPECT_EQ(id.sModelNumber[0], 'Q');
    EXPECT_EQ(version.bVersion, 1);
    EXPECT_EQ(version.bRevision, 2);
}

// A handle opened on one thread finds the board again for the thread that makes the call.
TEST_F(BackendSeamTest, EachCallAsksForTheCallingThreadsBoard) {
    EXPECT_CALL(m_board, OpenDriver()).WillOnce(Return(true));
    EXPECT_CALL(m_board, Reading(Call::GetCurrentTemp, 8, _))
        .WillOnce(DoAll(SetArgReferee<2>(45), Return(true)));
    CQV_Ioctl drv;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    // The worker writes these plain variables and the test reads them only after join, which
    // orders the accesses; no lock is needed.
    int celsius = 0, result = 0;
    std::thread::id worker;
    std::thread t([&] {
        worker = std::this_thread::get_id();
        result = drv.GetCurrentTemp(8, &celsius);
    });
    t.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(celsius, 45);
    // Opening the driver asked on the main thread. The worker's id can be in the set only if the
    // reading looked the board up again instead of reusing the one found at opening.
    EXPECT_EQ(Backend().Threads().count(worker), 1u);
}

TEST_F(BackendSeamTest, ADriversPollBeginsAndEndsThePollOfItsBoard) {
    {
        // Only expectations created in this scope are ordered, so the OpenDriver expectation below
        // stays outside the sequence. Each one is met once: the refused second BeginPoll and
        // second EndPoll must not reach the board.
        InSequence order;
        EXPECT_CALL(m_board, BeginPoll());
        EXPECT_CALL(m_board, Event(2, _)).WillOnce(Return(true));
        EXPECT_CALL(m_board, EndPoll());
    }
    EXPECT_CALL(m_board, OpenDriver()).WillOnce(Return(true));
    CQV_Ioctl drv;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    ASSERT_EQ(drv.BeginPoll(), 1);
    EXPECT_EQ(drv.BeginPoll(), 0) << "polls do not nest";
    int state = 0;
    EXPECT_EQ(drv.GetEvent(2, &state), 1);
    EXPECT_EQ(drv.EndPoll(), 1);
    // The poll has already ended, so there is nothing to end and the call returns 0.
    EXPECT_EQ(drv.EndPoll(), 0);
}

// A driver that is not open reaches no board: the poll is refused and the board is not asked.
TEST_F(BackendSeamTest, APollOnADriverNotOpenAsksNoBoard) {
    EXPECT_CALL(m_board, BeginPoll()).Times(0);
    EXPECT_CALL(m_board, EndPoll()).Times(0);
    CQV_Ioctl drv;
    EXPECT_EQ(drv.BeginPoll(), 0);
    EXPECT_EQ(drv.EndPoll(), 0);
}

// A poll still open when the driver goes ends with it.
TEST_F(BackendSeamTest, APollOpenAtTheDriversEndIsEnded) {
    EXPECT_CALL(m_board, OpenDriver()).WillOnce(Return(true));
    EXPECT_CALL(m_board, BeginPoll());
    EXPECT_CALL(m_board, EndPoll());
    // The driver is a local, so it is destroyed at the end of the body, while the backend still
    // serves the mock. The expected EndPoll has to come from that destruction, as the body never
    // calls it.
    CQV_Ioctl drv;
    ASSERT_EQ(drv.GetDrvHandle(), 0);
    EXPECT_EQ(drv.BeginPoll(), 1);
}

} // namespace
