// The poll's steps as plain classes, without a window or a timer: a driver that answers from the
// test's table, a view that notes what it was asked to show, the settings store and the event log
// of a fresh state folder.
#include "tests/monitor/MonitorFixture.h"

#include "monitor/ChannelEvents.h"
#include "monitor/MetricsExport.h"
#include "monitor/MirrorCheck.h"
#include "monitor/SmartCheck.h"
#include "monitor/StatusRecord.h"
#include "settings/CQV_Registry.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace qv::test;
using qv::monitor::MetricsSnapshot;

namespace {

// Each read answers from its table; a missing entry is a failed call. Every call is noted.
class FakeDriver : public CQV_Ioctl {
public:
    std::map<int, int> events, volts, temps;
    std::map<int, int> outputs; // 2 lamp, 3 alarm
    std::vector<std::string> calls;

    int GetEvent(int nChannel, int* pnState) override {
        return Answer("GetEvent", events, nChannel, pnState);
    }
    int GetCurrentVolt(int nChannel, int* pnValue) override {
        return Answer("GetCurrentVolt", volts, nChannel, pnValue);
    }
    int GetCurrentTemp(int nChannel, int* pnValue) override {
        return Answer("GetCurrentTemp", temps, nChannel, pnValue);
    }
    int GetVoltParam(int nChannel, int* pnUpper, int* pnLower) override {
        calls.push_back("GetVoltParam(" + std::to_string(nChannel) + ")");
        *pnUpper = 13200;
        *pnLower = 10800;
        return 1;
    }
    int GetWarningOut(int nOutput, int* pnValue) override {
        return Answer("GetWarningOut", outputs, nOutput, pnValue);
    }
    int GetWarningDOUT(int*) override {
        calls.push_back("GetWarningDOUT");
        return 0;
    }
    int GetUniversalIn(int nInput, int*) override {
        calls.push_back("GetUniversalIn(" + std::to_string(nInput) + ")");
        return 0;
    }
    int RunningWdt(int*) override {
        calls.push_back("RunningWdt");
        return 0;
    }
    int SetIdeErr(int nOn) override {
        calls.push_back("SetIdeErr(" + std::to_string(nOn) + ")");
        return 1;
    }

private:
    int Answer(const char* name, const std::map<int, int>& table, int n, int* p) {
        calls.push_back(std::string(name) + "(" + std::to_string(n) + ")");
        const auto it = table.find(n);
        if (it == table.end())
            return 0;
        *p = it->second;
        return 1;
    }
};

// The mirror driver: the set's status, and the SMART tables of both disks.
class FakeMirror : public CQV_SmiIoctl {
public:
    int array = 0; // -1: the status cannot be read
    bool readable[2] = {true, true};
    QV_SMART_ATTRIBUTE_TABLE attributes{};
    QV_SMART_THRESHOLD_TABLE thresholds{};

    int GetSmiAryStatus(int* pnStatus) override {
        if (array < 0)
            return 0;
        *pnStatus = array;
        return 1;
    }
    int GetSmiIdentifyDevice(int nDisk, QV_IDENTIFY_DEVICE* p) override {
        *p = {};
        const std::string model = "QV TEST DISK " + std::to_string(nDisk);
        std::memset(p->sModelNumber, ' ', sizeof p->sModelNumber); // the field padded with blanks
        std::memcpy(p->sModelNumber, model.data(), model.size());
        return 1;
    }
    int EnableSmiSMART(int) override { return 1; }
    int GetSmiSMARTStatus(int, int* pnStatus) override {
        *pnStatus = 0;
        return 1;
    }
    int ReadSmiSMARTAttribute(int nDisk, QV_SMART_ATTRIBUTE_TABLE* p) override {
        if (!readable[nDisk])
            return 0;
        *p = attributes;
        return 1;
    }
    int ReadSmiSMARTAttributeThresholds(int nDisk, QV_SMART_THRESHOLD_TABLE* p) override {
        if (!readable[nDisk])
            return 0;
        *p = thresholds;
        return 1;
    }
};

class FakeView : public qv::monitor::PollView {
public:
    std::vector<std::string> shown;
    std::vector<std::string> rows; // "disk model status"
    bool listEnabled = false;
    bool logWrites = true;

    void ShowErrorSeen() override { shown.push_back("ErrorSeen"); }
    void EnableBuzzerOff() override { shown.push_back("BuzzerOff"); }
    void ShowEventError(int nChannel, int nState) override {
        shown.push_back("Event(" + std::to_string(nChannel) + "," + std::to_string(nState) + ")");
    }
    void ShowMirrorStatus() override { shown.push_back("Mirror"); }
    void EnableSmartList(bool bEnable) override { listEnabled = bEnable; }
    void ClearSmartList() override { rows.clear(); }
    void AddSmartRow(int nDisk, const char* pModel, const char* pStatus) override {
        rows.push_back(std::to_string(nDisk) + " " + pModel + " " + pStatus);
    }
    bool WriteSmartLog(int, const char*, const QV_SMART_ATTRIBUTE_TABLE&) override { return logWrites; }
    void ShowSmartLogError() override { shown.push_back("LogError"); }
};

std::uint16_t Word(const ECOM_DATA& d, int value) {
    return static_cast<std::uint16_t>(d.value[value]);
}

class PollStepsTest : public StateDirTest {
protected:
    void SetUp() override {
        CQV_Registry defaults;
        defaults.CreateDefaultReg();
        // Actions that need no window: the buzzer's flag only; no output, popup or shutdown.
        for (const char* key : {"VOLT", "MIRROR", "SMART"}) {
            SetSetting(key, "Alarm", "0");
            SetSetting(key, "Message", "0");
            SetSetting(key, "Buzzer", "1");
        }
        m_record.Reset();
    }
    bool PollEvents() { return m_events.Poll({m_enabled, m_latched}, m_snapshot); }

    FakeDriver m_driver;
    FakeMirror m_mirrorDriver;
    FakeView m_view;
    CQV_Event m_engine;
    qv::monitor::PollReadings m_readings{m_driver, m_mirrorDriver};
    qv::monitor::StatusRecord m_record{m_driver, m_readings};
    qv::monitor::ChannelEvents m_events{m_driver, m_engine, m_record, m_view};
    int m_enabled[qv::kChannelCount] = {};
    int m_latched[qv::kChannelCount] = {};
    MetricsSnapshot m_snapshot;
};

TEST_F(PollStepsTest, AFailingChannelLatchesAndIsRecordedOncePerErrorPeriod) {
    m_enabled[2] = 1;
    m_enabled[3] = 1;
    m_driver.events = {{2, 1}, {3, 0}};
    EXPECT_TRUE(PollEvents()) << "the buzzer action was called for";
    EXPECT_EQ(m_latched[2], 1);
    EXPECT_EQ(m_latched[3], 0);
    EXPECT_EQ(m_view.shown, (std::vector<std::string>{"Event(2,1)", "ErrorSeen", "BuzzerOff", "Event(3,0)"}));
    EXPECT_TRUE(m_snapshot.channel[2].event.read);
    EXPECT_EQ(m_snapshot.channel[2].event.value, 1);
    // Only monitored channels are asked.
    EXPECT_EQ(m_driver.calls, (std::vector<std::string>{"GetEvent(2)", "GetEvent(3)"}));
    EXPECT_EQ(Word(m_record.Data(), qv::ecom::kValueErr), 1u << qv::StatusBit(2));

    PollEvents();
    EXPECT_FALSE(PollEvents()) << "the channel's buzzer of this period was started already";
    EXPECT_EQ(CountEvents(kRecordBase + 2), 1) << "one error record per error period";
    m_driver.events = {{2, 0}, {3, 0}};
    PollEvents();
    EXPECT_EQ(m_latched[2], 1) << "latched until Reset";
}

TEST_F(PollStepsTest, AnEventThatCannotBeReadChangesNothingAndTheEnableBitsFollowTheFlags) {
    SetSetting("TEMP", "Flag", "0");
    m_enabled[7] = 1; // monitored at the display step, read fails
    EXPECT_FALSE(PollEvents());
    EXPECT_EQ(m_latched[7], 0);
    EXPECT_TRUE(m_view.shown.empty());
    EXPECT_FALSE(m_snapshot.channel[7].event.read);
    const std::uint16_t errm = Word(m_record.Data(), qv::ecom::kValueErrm);
    EXPECT_TRUE(errm & (1u << qv::StatusBit(2))) << "VOLT Flag is on by default";
    EXPECT_FALSE(errm & (1u << qv::StatusBit(7)));
}

TEST_F(PollStepsTest, AMirrorSetNotGoodRunsChannel13sErrorStepAndAGoodOneClearsTheIndication) {
    SetSetting("MIRROR", "Flag", "1");
    qv::monitor::MirrorCheck mirror(m_driver, m_readings, m_events, m_view);
    m_mirrorDriver.array = 2;
    EXPECT_TRUE(mirror.Poll());
    mirror.IndicateError(); // the window does so when it shows a set not good
    mirror.IndicateError();
    EXPECT_FALSE(mirror.Poll()) << "the buzzer once per period";
    EXPECT_EQ(m_view.shown,
              (std::vector<std::string>{"Mirror", "ErrorSeen", "BuzzerOff", "Mirror", "ErrorSeen"}));
    EXPECT_EQ(CountEvents(kRecordBase + qv::kMirrorChannel), 1);
    EXPECT_EQ(Word(m_record.Data(), qv::ecom::kValueErr), 1u << qv::StatusBit(qv::kMirrorChannel));

    m_mirrorDriver.array = -1; // a status that cannot be read counts as good
    m_view.shown.clear();
    EXPECT_FALSE(mirror.Poll());
    EXPECT_FALSE(mirror.ErrorIndicated());
    EXPECT_EQ(m_view.shown, (std::vector<std::string>{"Mirror"}));
    EXPECT_EQ(m_driver.calls, (std::vector<std::string>{"SetIdeErr(1)", "SetIdeErr(0)"}));
}

TEST_F(PollStepsTest, SmartChecksAtOnceThenEveryIntervalAndRecordsAFailedAttributeOnce) {
    SetSetting("SMART", "Polling", "0"); // minutes: no check at all
    qv::monitor::SmartCheck smart(m_mirrorDriver, m_engine, m_events, m_view);
    smart.FindDisks(true);
    EXPECT_STREQ(smart.m_szModel[1], "QV TEST DISK 1");
    m_mirrorDriver.readable[1] = false;
    QV_SMART_ATTRIBUTE& a = m_mirrorDriver.attributes.entry[0];
    a.bId = 5;
    a.bCurrent = 10;
    m_mirrorDriver.thresholds.entry[0].bId = 5;
    m_mirrorDriver.thresholds.entry[0].bThreshold = 36; // the current value is below: failed
    smart.CheckAtNextPoll();
    EXPECT_FALSE(smart.Poll(true, {}));
    EXPECT_TRUE(m_view.listEnabled);
    EXPECT_TRUE(m_view.rows.empty()) << "Polling 0 checks nothing";

    SetSetting("SMART", "Polling", "1");
    EXPECT_TRUE(smart.Poll(true, {}));
    EXPECT_EQ(m_view.rows,
              (std::vector<std::string>{"0 QV TEST DISK 0 Error", "1 QV TEST DISK 1 Not Support"}));
    EXPECT_EQ(CountEvents(kRecordBase + qv::kSmartChannel), 2)
        << "the failed attribute and the disk not read";
    EXPECT_TRUE(Word(m_record.Data(), qv::ecom::kValueErr) & (1u << qv::StatusBit(qv::kSmartChannel)));

    for (int poll = 0; poll < 61; ++poll) { // the interval in seconds: 60 + 1 polls without a check
        m_view.rows.clear();
        smart.Poll(true, {});
        ASSERT_TRUE(m_view.rows.empty()) << poll;
    }
    smart.Poll(true, {});
    EXPECT_EQ(m_view.rows.size(), 2u) << "the next check, interval + 2 polls after the first";
    EXPECT_EQ(CountEvents(kRecordBase + qv::kSmartChannel), 2) << "each finding once per run";

    SetSetting("SMART", "Flag", "0");
    smart.Poll(true, {});
    EXPECT_FALSE(m_view.listEnabled);
    EXPECT_TRUE(m_view.rows.empty());
}

TEST_F(PollStepsTest, ALogFileThatCannotBeWrittenIsShownAndTheCheckGoesOn) {
    SetSetting("SMART", "Logfile", "1");
    qv::monitor::SmartCheck smart(m_mirrorDriver, m_engine, m_events, m_view);
    smart.FindDisks(true);
    smart.CheckAtNextPoll();
    m_view.logWrites = false;
    smart.Poll(true, {});
    EXPECT_EQ(m_view.shown, (std::vector<std::string>{"LogError", "LogError"}));
    EXPECT_EQ(m_view.rows,
              (std::vector<std::string>{"0 QV TEST DISK 0 No Error", "1 QV TEST DISK 1 No Error"}));
}

TEST_F(PollStepsTest, TheStatusRecordReadsWhatTheGatesAllowAndNotesItInTheSnapshot) {
    SetSetting("NETRAS", "Tempture", "0");
    SetSetting("NETRAS", "Alam", "0");
    m_enabled[2] = 1;
    m_enabled[7] = 1;
    m_driver.volts = {{2, 12100}};
    m_driver.outputs = {{2, 1}};
    m_record.ReadValues(m_enabled, m_snapshot);
    const ECOM_DATA& d = m_record.Data();
    using namespace qv::ecom;
    EXPECT_EQ(d.value[2], 12100);
    EXPECT_EQ(d.state[StateIndexOfValue(2)], kStateRead);
    EXPECT_EQ(d.state[StateIndexOfValue(1)], kStateNotMonitored);
    EXPECT_EQ(d.state[StateIndexOfValue(7)], kStateSwitchedOff);
    EXPECT_EQ(d.state[StateIndexOfValue(kValueAlarm)], kStateSwitchedOff);
    EXPECT_EQ(d.state[StateIndexOfValue(kValueLamp)], kStateRead);
    EXPECT_EQ(d.state[StateIndexOfValue(kValueDout)], kStateCallFailed);
    EXPECT_EQ(m_snapshot.channel[2].value.value, 12100);
    EXPECT_TRUE(m_snapshot.lamp.read);
    EXPECT_FALSE(m_snapshot.alarm.read);
}

// The metrics observer reads only what the poll did not, and only for monitored channels.
TEST_F(PollStepsTest, TheMetricsCompleteOnlyWhatThePollDidNotRead) {
    qv::monitor::MetricsExport metrics(m_driver);
    MetricsSnapshot s;
    s.channel[1].monitored = 1;
    s.channel[2].monitored = 1;
    s.channel[2].value.Set(1, 12000);
    s.channel[2].upper.Set(1, 13000);
    s.lamp.Set(1, 0);
    m_driver.volts = {{1, 5000}};
    metrics.Complete(s);
    EXPECT_EQ(m_driver.calls, (std::vector<std::string>{"GetCurrentVolt(1)", "GetVoltParam(1)", "RunningWdt",
                                                        "GetWarningOut(3)", "GetWarningDOUT"}));
    EXPECT_EQ(s.channel[1].value.value, 5000);
    EXPECT_EQ(s.channel[1].lower.value, 10800);
}

} // namespace
