// The monitor's status record for the remote service: its reset, the "NETRAS" gates, the states
// and the ERR and ERRM bits, as the poll fills them on the simulated board.
#include "tests/monitor/MonitorFixture.h"

#include "monitor/remote/service/EcomData.h"

#include <gtest/gtest.h>

using namespace qv::test;
using namespace qv::ecom;

namespace {

// Each test starts the dialog, changes a setting or a simulated board value, runs a poll and
// checks the record the dialog then holds. The helpers look the record up through m_dlg on every
// call, so they show the latest poll but need a started dialog: after m_dlg.reset(), Start must
// come first. Settings changed between polls show up at the next poll without a restart. ERR is
// checked as a whole word, so an extra bit fails a test as much as a missing one.
class StatusRecord : public MonitorTest {
protected:
    const ECOM_DATA& Record() const { return m_dlg->m_status.Data(); }
    std::int32_t StateOfChannel(int channel) const { return Record().state[StateIndexOfValue(channel)]; }
    std::uint16_t Err() const { return static_cast<std::uint16_t>(Record().value[kValueErr]); }
    std::uint16_t Errm() const { return static_cast<std::uint16_t>(Record().value[kValueErrm]); }
    void Reset() {
        AnswerNextBox(5500);
        m_dlg->OnReset();
    }
};

// No poll is made here: the switched-off states and the -1 values must already stand once Start
// returns. Channel 7 shows that this gate leaves the temperatures alone.
TEST_F(StatusRecord, AfterStartWithVoltagesSwitchedOff) {
    SetSetting("NETRAS", "Voltate", "0");
    Start(false);
    for (int channel = 0; channel <= 6; ++channel) {
        EXPECT_EQ(StateOfChannel(channel), kStateSwitchedOff) << channel;
        EXPECT_EQ(Record().value[channel], -1) << channel;
    }
    EXPECT_EQ(StateOfChannel(7), kStateRead);
    EXPECT_EQ(Record().state[kValueErr], kStateRead);
    EXPECT_EQ(Err(), 0);
}

// In supervisor mode the record takes the value the display read in the same poll; each poll
// reads it anew in both modes.
TEST_F(StatusRecord, ValuesFollowTheBoardAndAnUnmonitoredChannelKeepsItsLastValue) {
    for (const bool supervisor : {true, false}) {
        // Set again in each round, because the round before left the flag at 0.
        SetSetting("VOLT", "Flag", "1");
        Start(supervisor);
        for (const int mv : {5050, 5100, 4950}) {
            ASSERT_TRUE(m_board->SetValue(1, mv)); // +5.0V
            PollOnce();
            EXPECT_EQ(Record().value[1], mv) << supervisor;
            EXPECT_EQ(StateOfChannel(1), kStateRead) << supervisor;
        }
        SetSetting("VOLT", "Flag", "0");
        ASSERT_TRUE(m_board->SetValue(1, 4900));
        PollOnce();
        EXPECT_EQ(StateOfChannel(1), kStateNotMonitored) << supervisor;
        // 4950 is the last value polled while the flag was 1; the 4900 now on the board must not
        // get through.
        EXPECT_EQ(Record().value[1], 4950) << supervisor;
        m_dlg.reset();
    }
}

TEST_F(StatusRecord, AFailedDriverReadGivesStateOne) {
    Start(true);
    // Without a forced voltage the reading has to come from the driver call that is made to fail
    // next.
    m_dlg->m_forcedVolt.reset();
    ASSERT_TRUE(m_board->SetCallFailing(qv::sim::Call::GetCurrentVolt, true));
    PollOnce();
    EXPECT_EQ(StateOfChannel(0), kStateCallFailed);
    EXPECT_EQ(StateOfChannel(7), kStateRead) << "temperatures are another call";
}

TEST_F(StatusRecord, EachFailingChannelSetsItsOwnErrBit) {
    struct Case {
        int channel;
        int value;
        int bit;
    };
    // The bit is not the channel number: channel 5 has bit 0, channel 0 has bit 1, and channels 7
    // and 8 have bits 8 and 7. For {2, 13500, 3} ERR must be exactly 1 << 3 = 8.
    const Case cases[] = {{5, 30000, 0}, {0, 30000, 1}, {2, 13500, 3}, {4, 30000, 5},
                          {6, 30000, 6}, {8, 200, 7},   {7, 200, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        m_dlg.reset();
        // Otherwise the last case's bad value would still be on the board and set a second bit.
        m_board->Reset();
        Start(false);
        ASSERT_TRUE(m_board->SetValue(c.channel, c.value));
        PollOnce();
        ASSERT_EQ(m_dlg->m_nLatched[c.channel], 1);
        EXPECT_EQ(Err(), 1u << c.bit);
    }
}

TEST_F(StatusRecord, ResetClearsErrAndTheNextPollRebuildsErrm) {
    Start(false);
    const std::uint16_t mask = Errm();
    ASSERT_TRUE(m_board->SetValue(2, 13500));
    PollOnce();
    EXPECT_EQ(Err(), 1u << 3);
    EXPECT_NE(Errm(), 0);
    // Back in range before the reset, or the next poll would set bit 3 again.
    m_board->SetValue(2, 12000);
    Reset();
    EXPECT_EQ(Err(), 0);
    EXPECT_EQ(Errm(), mask) << "fresh record before the next poll";
    PollOnce();
    EXPECT_EQ(Err(), 0) << "repaired: no error again";
    // Every monitored channel with a bit, MIRROR's flag being off by default: bits 0-10 and 12.
    EXPECT_EQ(Errm(), 0x17FF);
}

TEST_F(StatusRecord, ErrmFollowsTheMonitoringFlagsAtEveryPoll) {
    Start(false);
    PollOnce();
    EXPECT_EQ(Errm(), 0x17FF);
    SetSetting("TEMP", "Flag", "0");
    SetSetting("SMART", "Flag", "0");
    PollOnce();
    // TEMP takes away bits 7 and 8 and SMART bit 12, so 0x17FF becomes 0x067F.
    EXPECT_EQ(Errm(), 0x07FF & ~((1u << 7) | (1u << 8)));
}

TEST_F(StatusRecord, UniversalInputsNeverSetAnErrBit) {
    Start(false);
    ASSERT_TRUE(m_board->SetInput(1, true));
    ASSERT_TRUE(m_board->SetInput(2, true));
    PollOnce();
    PollOnce();
    // Without this check, ERR would also be 0 if the inputs had gone unnoticed.
    EXPECT_EQ(m_dlg->m_nLatched[9] + m_dlg->m_nLatched[10], 2) << "their events reached the engine";
    EXPECT_EQ(Err(), 0);
}

TEST_F(StatusRecord, ErrorWordsAndInputsOutputsFollowTheirGates) {
    SetSetting("NETRAS", "Err", "0");
    SetSetting("NETRAS", "Din", "0");
    SetSetting("NETRAS", "Lamp", "0");
    Start(false);
    ASSERT_TRUE(m_board->SetValue(2, 13500)); // switches the alarm output on
    PollOnce();
    EXPECT_EQ(Record().state[kValueErr], kStateSwitchedOff);
    EXPECT_EQ(Record().state[kValueErrm], kStateSwitchedOff);
    EXPECT_EQ(Record().state[kValueInput0], kStateSwitchedOff);
    EXPECT_EQ(Record().state[kValueInput1], kStateSwitchedOff);
    EXPECT_EQ(Record().state[kValueLamp], kStateSwitchedOff);
    // The alarm output stays readable although Lamp, Din and Err are off.
    EXPECT_EQ(Record().state[kValueAlarm], kStateRead);
    EXPECT_EQ(Record().value[kValueAlarm], 1);
    EXPECT_EQ(Record().state[kValueDout], kStateRead);
    SetSetting("NETRAS", "Err", "1");
    PollOnce();
    EXPECT_EQ(Record().state[kValueErr], kStateRead);
}

} // namespace
